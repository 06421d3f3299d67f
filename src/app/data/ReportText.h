#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

class QPaintDevice;

// Fonts and text measurement of the grid reports, shared by the layout and
// the painting.

// One template unit is one pixel at this resolution.
constexpr int kReportUnitsPerInch = 96;

// A font of `points` points for a painter on `device` whose world transform
// maps one template unit to one 96th of an inch: its size then comes out in
// template units, whatever the device's resolution.
QFont reportFont(double points, const QPaintDevice *device);

// A device of 96 dpi on which text is measured, so that one pixel there is
// one template unit.
const QPaintDevice *reportMeasuringDevice();

// Lines of a text wrapped into `width` units: at blanks where possible,
// anywhere else when a word is too long; explicit line breaks are kept.
QStringList wrapReportText(const QString &text, const QFont &font, const QFontMetricsF &metrics, double width);

// The title without its underscores, for window titles and file names.
QString plainReportTitle(const QString &title);
