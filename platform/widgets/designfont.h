#pragma once

#include <QFont>
#include <QStringList>

// Freely licensed stand-ins for the fonts the windows were designed with, at the
// designed pixel sizes: a narrow sans serif for the dialog font, so that every text
// fits the box it was designed for, with the design's text height (13 at 11 pixels);
// and a serif for titles.
namespace DesignFont {

QFont sansSerif(int pixelSize);
QFont serif(int pixelSize);

} // namespace DesignFont
