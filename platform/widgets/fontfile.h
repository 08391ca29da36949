#pragma once

#include <QByteArray>
#include <QString>

// Changes to the bytes of a TrueType or OpenType font file, made in memory before the
// font is handed to the toolkit. Each gives an empty result when the bytes are no such
// font or lack the table it changes.
namespace FontFile {

// The font with at least this fraction of its em below the baseline, in every table that
// the toolkit may read its descent from.
QByteArray withDescent(const QByteArray &font, double emFraction);
// The font with "from" replaced by "to", a word of the same length, in its family, full
// and PostScript names, so that it is registered as a family of its own.
QByteArray renamed(const QByteArray &font, const QString &from, const QString &to);

} // namespace FontFile
