#pragma once

#include <QByteArray>
#include <QImage>

// Decodes JPEG bytes with libjpeg into an RGB image. Anything libjpeg cannot
// read cleanly (not a JPEG, truncated, corrupt data) gives a null QImage.
QImage JpegBild(const QByteArray &bytes);
