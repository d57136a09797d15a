#pragma once
// Qt's text layout takes some lengths in device units (horizontal paragraph margins) and others in
// 96-dpi pixels that it scales to the device (vertical margins, line heights, tab positions,
// picture sizes, table borders and widths). Our layout device has 1440 dpi, so one of those pixels
// is 15 twips. These helpers keep the conversions in one place.
#include <QtGlobal>

namespace wp {

// A 96-dpi pixel in twips; pictures measured in pixels are sized with it too.
constexpr int kTwipsPer96DpiPixel = 15;
constexpr double kTwipsPerPixel = kTwipsPer96DpiPixel;
constexpr int kTwipsPerPoint = 20;

inline double twipsToPx(int twips)
{
    return twips / kTwipsPerPixel;
}
inline int pxToTwips(double px)
{
    return qRound(px * kTwipsPerPixel);
}

} // namespace wp
