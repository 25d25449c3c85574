// Draws a program icon (SVG) as the PNG sizes of the hicolor theme, for desktops that read only
// bitmaps: molt4k-icon-png ICON.svg OUTFOLDER SIZE... writes OUTFOLDER/<n>x<n>/<name>.png.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/FileIo.h"

// Exits with 2 for a wrong call or a bad size and with 1 when reading, drawing or writing fails.
// Sizes are handled one after another, so the files of the sizes before a failing one stay on
// disk.
int main(int argc, char** argv)
{
    // runs during the build, where there may be no display
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the variable above has to be set
    // first.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Four is the least: the program's name, the SVG, the folder and one size.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: molt4k-icon-png ICON.svg OUTFOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "molt4k-icon-png: %s is not an SVG picture\n", qPrintable(args[1]));
        return 1;
    }
    // Only the last suffix is cut off, so "a.b.svg" becomes "a.b.png".
    const QString name = QFileInfo(args[1]).completeBaseName() + QStringLiteral(".png");
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool number = false;
        const int size = args[i].toInt(&number);
        if (!number || size < 1 || size > 1024) {
            std::fprintf(stderr, "molt4k-icon-png: %s is not an icon size\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The pixels of a new QImage are uninitialised, and the drawing need not cover all of
        // them.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        // The painter has to let go of the image before it is saved.
        painter.end();
        // The size replaces both %2 marks, so 48 gives a folder "48x48".
        const QString folder = QStringLiteral("%1/%2x%2").arg(args[2]).arg(size);
        const QString path = folder + QLatin1Char('/') + name;
        QByteArray png;
        QBuffer buffer(&png);
        // Encoding goes to memory first, so neither folder nor file is made for a picture that
        // cannot be encoded.
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "molt4k-icon-png: cannot draw %s as PNG\n", qPrintable(path));
            return 1;
        }
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "molt4k-icon-png: cannot make the folder %s\n", qPrintable(folder));
            return 1;
        }
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                                  static_cast<std::size_t>(png.size()));
        if (const platform::FileError error =
                platform::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes)) {
            std::fprintf(stderr, "molt4k-icon-png: %s\n", error.Text().c_str());
            return 1;
        }
    }
    return 0;
}
