// ParseServiceReply: a SAX reader of a data-service reply that builds only its envelope's scalars
// and the short rows of one array, so that what the rest of the text holds, however it is
// shaped, is read to check it and costs nothing more.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/json_read.h"
#include "store/json_read_internal.h"

namespace Quorvant::JsonRead {
namespace {

using Json = Platform::Json;

class ReplyReader {
 public:
  ReplyReader(const std::vector<std::string>& kept, std::string_view rows, size_t rowValues, const ElementTake& take)
      : mKept(kept), mRowsName(rows), mRowValues(rowValues), mTake(take) {
    mRow.reserve(rowValues + 1);
  }
  Json Take() { return std::move(mObject); }

  bool null() { return Scalar([] { return Json(nullptr); }, false); }
  bool boolean(bool v) { return Scalar([v] { return Json(v); }, false); }
  bool number_integer(Json::number_integer_t v) { return Scalar([v] { return Json(v); }, true); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar([v] { return Json(v); }, true); }
  bool number_float(Json::number_float_t v, const std::string&) { return Scalar([v] { return Json(v); }, true); }
  bool string(std::string& v) { return Scalar([&v] { return Json(v); }, false); }
  bool binary(Json::binary_t&) { return Scalar([] { return Json(nullptr); }, false); }

  bool start_object(size_t) { return Open(false); }
  bool start_array(size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(std::string& k) {
    if (++mKeys[mDepth] > kMaxJsonMembers) return false;
    if (mDepth == 1) {
      mNext = k == mRowsName ? Next::Rows : Next::Pass;
      for (const std::string& name : mKept)
        if (k == name) mNext = Next::Keep;
      if (mNext != Next::Pass) mSlot = &mObject[k];  // a repeated key keeps its first place
    }
    return true;
  }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  // What becomes of the value after a key of the top object.
  enum class Next { Pass, Keep, Rows };

  // Inside the rows array (at depth 2), an element that is an array is a row (depth 3).
  bool InRows() const { return mRowsOpen && mPassTo == 0; }

  template <class Make>
  bool Scalar(Make make, bool number) {
    if (mPassTo != 0) return true;
    if (mDepth == 0) return false;  // no object: no reply
    if (mDepth == 1) {
      if (mNext != Next::Pass) *mSlot = make();
    } else if (InRows() && mDepth == 2) {
      mTake(Json(nullptr));  // an element that is no row
    } else if (InRows() && mDepth == 3) {
      if (mRow.size() <= mRowValues) mRow.push_back(number ? make() : Json(nullptr));
    }
    return true;
  }

  bool Open(bool array) {
    if (mDepth >= static_cast<size_t>(kMaxJsonDepth)) return false;
    // Anything but an object is no reply: the reader stops at once.
    if (mDepth == 0 && array) return false;
    const size_t depth = mDepth++;
    mKeys[mDepth] = 0;
    if (mPassTo != 0 || depth == 0) return true;
    if (depth == 1) {
      if (mNext == Next::Rows && array) {
        *mSlot = Json::array();
        mRowsOpen = true;
        mTake(Json(Json::value_t::discarded));
        return true;
      }
      // A member of the envelope that is a list or an object stands empty: what its readers
      // take of it is a scalar.
      if (mNext != Next::Pass) *mSlot = array ? Json::array() : Json::object();
    } else if (InRows() && depth == 2 && array) {
      mRow.clear();
      return true;
    } else if (InRows() && depth == 3 && mRow.size() <= mRowValues) {
      mRow.push_back(Json(nullptr));
    }
    mPassTo = depth;
    return true;
  }

  bool Close() {
    const size_t depth = --mDepth;
    if (mPassTo != 0) {
      if (depth != mPassTo) return true;
      mPassTo = 0;
      if (InRows() && depth == 2) mTake(Json(nullptr));  // an object for a row
      return true;
    }
    if (InRows() && depth == 2) {
      Json row(Json::value_t::array);
      row.get_ref<Json::array_t&>().swap(mRow);
      mRow.reserve(mRowValues + 1);
      mTake(std::move(row));
    } else if (depth == 1) {
      mRowsOpen = false;
    }
    return true;
  }

  const std::vector<std::string>& mKept;
  std::string_view mRowsName;
  size_t mRowValues;
  const ElementTake& mTake;
  Json mObject = Json::object();
  Json* mSlot = nullptr;    // the kept member whose key came last
  Next mNext = Next::Pass;  // of the value after the top object's last key
  size_t mDepth = 0;        // the arrays and objects open
  size_t mPassTo = 0;       // while a value is passed over, the depth its end returns to
  bool mRowsOpen = false;   // the rows array is open
  Json::array_t mRow;       // the values of the row being read
  // By depth, the keys read so far of the object open there, a repeated one too.
  std::array<size_t, kMaxJsonDepth + 1> mKeys{};
};

}  // namespace

Json ParseServiceReply(const QByteArray& text, const std::vector<std::string>& kept, const char* rows, size_t rowValues,
                       const ElementTake& take) {
  ReplyReader reader(kept, rows, rowValues, take);
  const char* begin = text.constData();
  const char* end = begin + text.size();
  if (!ReadChecked(begin, end, CheckJsonText(begin, end), reader, true)) return Json(Json::value_t::discarded);
  return reader.Take();
}

}  // namespace Quorvant::JsonRead
