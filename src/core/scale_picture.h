#pragma once
// A resized copy of a picture, as the results lists draw their arrows at row height.

#include <QImage>
#include <cstdint>

namespace Quorvant {

// A new ARGB picture of width x height pixels holding the whole source, stretched (the
// aspect ratio is the caller's business). Throws std::out_of_range unless both sizes
// lie in 1..32767.
QImage ScalePicture(const QImage& source, int64_t width, int64_t height);

}  // namespace Quorvant
