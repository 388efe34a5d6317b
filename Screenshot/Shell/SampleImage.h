// The built-in sample picture the guide opens in the editor when the user tries the editor before granting
// screen access: a made-up desktop with one report window, drawn at run time (no image file ships for it).
#pragma once

#include "CapturedImage.h"

#include <optional>

class QPainter;
class QRectF;

// Width and height in points, drawn at the primary screen's pixel ratio (2 without a screen).
std::optional<CapturedImage> makeSampleImage(double width, double height);
// The same at a given pixel ratio; none when the bitmap cannot be made.
std::optional<CapturedImage> makeSampleImageAtScale(double width, double height, double scale);

// The drawing steps, each given a rectangle in points with y growing downwards.
void drawSampleScene(QPainter &painter, const QRectF &rect);
void drawSampleWindow(QPainter &painter, const QRectF &window);
void drawSamplePage(QPainter &painter, const QRectF &page);
void drawSampleBarChart(QPainter &painter, const QRectF &chart, double barWidth, double labelSize);

// The page's made-up personal data: plainly fictitious values of real-looking forms, for the redaction tool.
namespace SampleData {
// An international bank account number whose check digits "00" no real account can have.
inline constexpr const char *accountNumber = "DE00 1234 5678 9012 3456 78";
inline constexpr const char *emailAddress = "jordan.reyes@example.com";
// From the UK range set aside for drama.
inline constexpr const char *telephoneNumber = "+44 7700 900123";
}
