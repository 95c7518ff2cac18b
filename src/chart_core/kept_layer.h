#pragma once
// An opaque picture of what lies below everything else on the canvas, kept across paints
// that show the same. The caller names what it shows in a key. A paint that shows
// something new draws it itself; the second paint in a row to show it makes the picture,
// and from then on it is laid as a plain copy, so a kept paint gives the pixels a fresh
// one gives.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "chart_core/graphics.h"

namespace Quorvant {

// What a kept picture shows, written value by value; two keys are equal when every
// value written is.
class LayerKey {
 public:
  LayerKey& Add(int64_t value);
  LayerKey& Add(double value);  // by its bits: a NaN equals the same NaN
  LayerKey& Add(const QString& text);
  template <typename T>
  LayerKey& AddRange(const T* values, size_t count) {
    Add(static_cast<int64_t>(count));
    for (size_t i = 0; i < count; ++i) Add(values[i]);
    return *this;
  }
  bool operator==(const LayerKey& other) const { return mValues == other.mValues; }

 private:
  std::vector<uint64_t> mValues;
};

// Lays rows, made by a surface painting at target's origin, into target as a plain copy
// of each band's row on its rows and says so, where they set every pixel of target opaque
// and target holds 32-bit pixels, opaque or premultiplied; false, nothing laid,
// elsewhere. No painter may be open on target.
// With later, nothing is laid: later gets, for each row of target, the row of rows to lay
// there (rows must outlive later's use).
bool LayRows(QImage& target, const DeviceRows& rows, std::vector<const uchar*>* later = nullptr);

// Watches a painter paint on target, an opaque picture of 32-bit pixels, and carries
// target's rows to a canvas as the paint moves down, so that each row goes through memory
// about once: a row to lay (rows, one a target row; none: nothing to lay) is laid when a
// call first reaches it (or before it is copied), and copy(top, bottom) copies target's
// rows top to bottom to the canvas. Finish() leaves the canvas showing all of target:
// rows reached after they were copied are copied again there.
class PaintAlong : public RowWatch {
 public:
  // Made before a painter opens on target; target must keep its size and format.
  PaintAlong(QImage& target, std::vector<const uchar*> rows, std::function<void(int top, int bottom)> copy);
  void Reaching(int top, int bottom) override;
  // Copies the rows above row not yet copied, laying those not laid.
  void CopyAbove(int row);
  void Finish();

 private:
  // Lays the rows top to bottom not laid yet.
  void Lay(int top, int bottom);
  uchar* mBits;
  qsizetype mLine;
  int mHeight;
  size_t mBytes;
  std::vector<const uchar*> mRows;
  std::function<void(int, int)> mCopy;
  // Rows above mLaid are laid, and those below it marked in mDone.
  int mLaid = 0;
  std::vector<char> mDone;
  int mCopied = 0;
  // Rows reached after they were copied, top to bottom where they were reached in order.
  std::vector<std::pair<int, int>> mAgain;
};

class KeptLayer {
 public:
  // Lays the picture over the whole of target, a canvas of width x height at the
  // target's device pixel ratio, and says so. Where key or the canvas differs from the
  // last paint's, nothing is laid and the caller draws; where they are the last paint's
  // and no picture was made for them, draw makes it first on a surface of that size.
  // What draw threw is thrown on after what it drew is laid. No painter may be open on
  // target.
  // With later, where the picture's rows go one to one into target, none is laid: later
  // gets, for each row of target, the row of the picture to lay there (valid until the next
  // Lay).
  bool Lay(QImage& target, double width, double height, LayerKey key, const std::function<void(Graphics&)>& draw,
           std::vector<const uchar*>* later = nullptr);
  // The state (colour, pen, font) draw left its surface in.
  const Graphics& State() const { return mState; }
  // Times the picture was made.
  int64_t Made() const { return mMade; }

 private:
  void Make(const QSize& pixels, double ratio, double width, double height,
            const std::function<void(Graphics&)>& draw);

  QImage mPicture;
  // For each row of the picture, the first of the run of equal rows it belongs to: a
  // run is laid from that one row, which stays in the cache.
  std::vector<int> mRowFrom;
  // What the last paint showed, with the canvas, and whether the picture shows it.
  LayerKey mKey;
  bool mValid = false;
  Graphics mState{0, 0};
  int64_t mMade = 0;
};

}  // namespace Quorvant
