#pragma once
// An opaque picture of what lies below everything else on the canvas, kept across paints
// and made again only when what it shows changes. The caller names what it shows in a
// key; the picture is laid as a plain copy, so a kept paint gives the pixels a fresh one
// gives.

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

class KeptLayer {
 public:
  // Lays the picture over the whole of g. Where key differs from the key it was made
  // for, or g's size or device pixel ratio from the picture's, draw makes it afresh on a
  // surface of g's size first. g's state (colour, pen, font) is then the state draw left
  // its surface in. What draw threw is thrown on after what it drew is laid.
  void Lay(Graphics& g, LayerKey key, const std::function<void(Graphics&)>& draw);
  // Times the picture was made.
  int64_t Made() const { return mMade; }

 private:
  QImage mPicture;
  LayerKey mKey;
  bool mValid = false;
  Graphics mState{0, 0};
  int64_t mMade = 0;
};

}  // namespace Quorvant
