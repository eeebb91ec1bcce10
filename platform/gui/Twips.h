// The screen measure the suite was laid out in: 15 twips per pixel (96 dots per inch). Sizes written in
// twips (control sizes, mouse positions of the classic events) and font sizes derived from pixel heights
// go through these constants so the one assumption lives in one place.
#pragma once

namespace lv {

constexpr int kTwipsPerPixel = 15;
constexpr int kTwipsPerInch = 1440;
constexpr int kPointsPerInch = 72;

constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }
constexpr double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

// Font size in points of a text whose line is `pixels` high, as the display controls size their labels:
// pixels ÷ (24 ÷ twips per pixel), i.e. 0.625 points per pixel.
constexpr double pixelsToFontPoints(double pixels) { return pixels / (24.0 / kTwipsPerPixel); }

} // namespace lv
