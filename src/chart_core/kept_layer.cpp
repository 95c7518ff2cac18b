#include "chart_core/kept_layer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace Quorvant {

LayerKey& LayerKey::Add(int64_t value) {
  mValues.push_back(static_cast<uint64_t>(value));
  return *this;
}

LayerKey& LayerKey::Add(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  mValues.push_back(bits);
  return *this;
}

LayerKey& LayerKey::Add(const QString& text) {
  Add(static_cast<int64_t>(text.size()));
  for (const QChar c : text) mValues.push_back(c.unicode());
  return *this;
}

namespace {
// Lays each row of target, 32-bit pixels, from the row of as many pixels given for it.
void LayEachRow(QImage& target, const std::vector<const uchar*>& rows) {
  uchar* to = target.bits();
  const qsizetype line = target.bytesPerLine();
  const auto bytes = static_cast<size_t>(target.width()) * 4;
  for (size_t y = 0; y < rows.size(); ++y) std::memcpy(to + static_cast<qsizetype>(y) * line, rows[y], bytes);
}
}  // namespace

bool LayRows(QImage& target, const DeviceRows& rows, std::vector<const uchar*>* later) {
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  // Every row of target in a band, every band opaque and as wide as target.
  int next = 0;
  for (const DeviceRows::Band& band : rows.bands) {
    if (band.top != next || band.rows <= 0 || !band.opaque || band.row.width() != target.width() ||
        band.row.format() != QImage::Format_ARGB32_Premultiplied)
      return false;
    next += band.rows;
  }
  if (rows.left != 0 || next != target.height()) return false;
  // An opaque premultiplied pixel has the bits of the same opaque pixel.
  std::vector<const uchar*> each;
  for (const DeviceRows::Band& band : rows.bands)
    each.insert(each.end(), static_cast<size_t>(band.rows), band.row.constBits());
  if (later)
    *later = std::move(each);
  else
    LayEachRow(target, each);
  return true;
}

bool KeptLayer::Lay(QImage& target, double width, double height, LayerKey key,
                    const std::function<void(Graphics&)>& draw, std::vector<const uchar*>* later) {
  const double ratio = target.devicePixelRatio();
  key.Add(width).Add(height).Add(ratio);
  if (!(key == mKey)) {
    mKey = std::move(key);
    mValid = false;
    return false;
  }
  std::exception_ptr failure;
  if (!mValid) {
    try {
      Make(QSize(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio))), ratio,
           width, height, draw);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (later) later->clear();
  if (target.size() == mPicture.size() && target.format() == mPicture.format()) {
    // Row by row, each run of equal rows from its first row.
    std::vector<const uchar*> each(static_cast<size_t>(mPicture.height()));
    for (size_t y = 0; y < each.size(); ++y) each[y] = mPicture.constScanLine(mRowFrom[y]);
    // What draw threw follows what it drew, laid now.
    if (later && !failure)
      *later = std::move(each);
    else
      LayEachRow(target, each);
  } else {
    QPainter painter(&target);
    painter.drawImage(QPointF(0, 0), mPicture);
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

PaintAlong::PaintAlong(QImage& target, std::vector<const uchar*> rows, std::function<void(int, int)> copy)
    : mBits(target.bits()),
      mLine(target.bytesPerLine()),
      mHeight(target.height()),
      mBytes(static_cast<size_t>(target.width()) * 4),
      mRows(std::move(rows)),
      mCopy(std::move(copy)) {
  if (mRows.size() != static_cast<size_t>(mHeight)) mRows.clear();
  if (mRows.empty())
    mLaid = mHeight;
  else
    mDone.assign(static_cast<size_t>(mHeight), 0);
}

void PaintAlong::Lay(int top, int bottom) {
  // The raster painter draws straight into the picture's memory, so a row laid between
  // its calls is there as if laid before it opened. Only the rows a call reaches: a text
  // at the foot of the canvas leaves the rows above it for the panes that paint there.
  bottom = std::min(bottom, mHeight - 1);
  for (int y = std::max(top, mLaid); y <= bottom; ++y) {
    const auto k = static_cast<size_t>(y);
    if (mDone[k]) continue;
    std::memcpy(mBits + y * mLine, mRows[k], mBytes);
    mDone[k] = 1;
  }
  while (mLaid < mHeight && mDone[static_cast<size_t>(mLaid)]) ++mLaid;
}

void PaintAlong::Reaching(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, mHeight - 1);
  if (top > bottom) return;
  Lay(top, bottom);
  if (top >= mCopied) return;
  const int last = std::min(bottom, mCopied - 1);
  if (!mAgain.empty() && top <= mAgain.back().second + 1 && mAgain.back().first <= last + 1) {
    mAgain.back() = {std::min(top, mAgain.back().first), std::max(last, mAgain.back().second)};
  } else {
    mAgain.emplace_back(top, last);
  }
}

void PaintAlong::CopyAbove(int row) {
  row = std::min(row, mHeight);
  if (row <= mCopied) return;
  Lay(mCopied, row - 1);
  mCopy(mCopied, row - 1);
  mCopied = row;
}

void PaintAlong::Finish() {
  Lay(0, mHeight - 1);
  if (mCopied < mHeight) mCopy(mCopied, mHeight - 1);
  mCopied = mHeight;
  for (const auto& [top, bottom] : mAgain) mCopy(top, bottom);
  mAgain.clear();
}

void KeptLayer::Make(const QSize& pixels, double ratio, double width, double height,
                     const std::function<void(Graphics&)>& draw) {
  if (mPicture.size() != pixels) mPicture = QImage(pixels, QImage::Format_RGB32);
  mPicture.setDevicePixelRatio(ratio);
  std::exception_ptr failure;
  {
    QPainter painter(&mPicture);
    Graphics layer(&painter, width, height);
    try {
      draw(layer);
      mValid = true;
      ++mMade;
    } catch (...) {
      failure = std::current_exception();
    }
    mState.SetStateOf(layer);
  }
  mRowFrom.resize(static_cast<size_t>(mPicture.height()));
  const auto bytes = static_cast<size_t>(mPicture.bytesPerLine());
  for (int y = 0; y < mPicture.height(); ++y) {
    const bool same = y > 0 && std::memcmp(mPicture.constScanLine(y), mPicture.constScanLine(y - 1), bytes) == 0;
    mRowFrom[static_cast<size_t>(y)] = same ? mRowFrom[static_cast<size_t>(y - 1)] : y;
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Quorvant
