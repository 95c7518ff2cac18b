#include "chart_core/kept_layer.h"

#include <QPainter>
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

void KeptLayer::Lay(Graphics& g, LayerKey key, const std::function<void(Graphics&)>& draw) {
  const double ratio = g.DevicePixelRatio();
  const QSize pixels(static_cast<int>(std::ceil(g.Width() * ratio)), static_cast<int>(std::ceil(g.Height() * ratio)));
  std::exception_ptr failure;
  if (!mValid || !(key == mKey) || mPicture.size() != pixels || mPicture.devicePixelRatio() != ratio) {
    mValid = false;
    if (mPicture.size() != pixels) mPicture = QImage(pixels, QImage::Format_RGB32);
    mPicture.setDevicePixelRatio(ratio);
    {
      QPainter painter(&mPicture);
      Graphics layer(&painter, g.Width(), g.Height());
      try {
        draw(layer);
        mKey = std::move(key);
        mValid = true;
        ++mMade;
      } catch (...) {
        failure = std::current_exception();
      }
      mState.SetStateOf(layer);
    }
  }
  g.DrawPicture(mPicture, 0, 0);
  g.SetStateOf(mState);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Quorvant
