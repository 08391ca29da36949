#include "platform/widgets/designfont.h"

#include "platform/widgets/fontfile.h"

#include <QFile>
#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace {

constexpr QStringView NarrowSans = u"Liberation Sans Narrow";

// The file of the regular face of exactly that family; empty when fontconfig has none.
QString regularFaceFile(const QString &family)
{
    const QByteArray name = family.toUtf8();
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.constData(), FC_STYLE, FcTypeString,
                       "Regular", nullptr),
        &FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, nullptr), &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), &FcFontSetDestroy);
    FcChar8 *file = nullptr;
    if (!fonts || fonts->nfont < 1 ||
        FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(file));
}

// The dialog font of the designs has a text height (ascent and descent) of 13 pixels at its
// 11-pixel size; the narrow stand-in's own gives 12, a pixel short under every line that
// the designs lay out from the text height. A copy of it is registered with a
// quarter of its em below the baseline, which gives 13 at 11 pixels and leaves the
// letters' shapes and places, and the 12-pixel size, as they were.
QString tallNarrowSans()
{
    static const QString family = [] {
        QFile file(regularFaceFile(NarrowSans.toString()));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray font =
            FontFile::renamed(FontFile::withDescent(file.readAll(), 0.25),
                              QStringLiteral("Liberation"), QStringLiteral("DesignFont"));
        const int id = QFontDatabase::addApplicationFontFromData(font);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

QFont fontOf(const QStringList &families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

QFont DesignFont::sansSerif(int pixelSize)
{
    QStringList families{NarrowSans.toString(), QStringLiteral("Liberation Sans")};
    if (const QString tall = tallNarrowSans(); !tall.isEmpty())
        families.prepend(tall);
    return fontOf(families, pixelSize);
}

QFont DesignFont::serif(int pixelSize)
{
    return fontOf(QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")},
                  pixelSize);
}
