// Builds the program's help file from the chapters of the user guide:
//   torvellan-help-pdf OUTPUT.pdf CHAPTER.md...
// Each chapter is Markdown whose first line is its "# " title; the chapters follow a title page
// and a list of contents, each on a new page. Qt's own text document lays the text out and its
// PDF writer writes it, so the build needs nothing beyond Qt. The file is written beside its
// final name and renamed over it, so a failed build never leaves half a help file.

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr char kTitle[] = "Torvellan Help Topics";

bool ReadChapter(const QString& path, QString& text, QString& title)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "torvellan-help-pdf: cannot read %s\n", qPrintable(path));
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    const QString first = text.section('\n', 0, 0).trimmed();
    if (!first.startsWith("# ")) {
        std::fprintf(stderr, "torvellan-help-pdf: %s does not begin with a \"# \" title\n",
                     qPrintable(path));
        return false;
    }
    title = first.mid(2).trimmed();
    return true;
}

// Every chapter title (a level-1 heading) after the first block starts a new page.
void BreakBeforeChapters(QTextDocument& document)
{
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        if (first) {
            first = false;
            continue;
        }
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A build tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: torvellan-help-pdf OUTPUT.pdf CHAPTER.md...\n");
        return 2;
    }

    QString contents = QString("# %1\n\nThe user guide of Torvellan, the program for ON/OFF "
                               "loggers.\n\n## Contents\n\n")
                           .arg(kTitle);
    QString chapters;
    for (int i = 2; i < argc; ++i) {
        QString text;
        QString title;
        if (!ReadChapter(QString::fromLocal8Bit(argv[i]), text, title))
            return 1;
        contents += QString("%1. %2\n").arg(i - 1).arg(title);
        chapters += "\n\n" + text;
    }

    QTextDocument document;
    document.setMarkdown(contents + chapters);
    BreakBeforeChapters(document);
    // Ligatures ("fi" as one glyph) would hide words from a search of the PDF and from its
    // text; Qt draws none where a letter spacing is set, here too small to see.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat spacing;
    spacing.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    spacing.setFontLetterSpacing(0.1);
    all.mergeCharFormat(spacing);

    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString temporary = output + ".part";
    QFile::remove(temporary);
    {
        QPdfWriter writer(temporary);
        writer.setTitle(kTitle);
        writer.setCreator("Torvellan");
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        document.print(&writer);
    }
    if (QFileInfo(temporary).size() == 0) {
        std::fprintf(stderr, "torvellan-help-pdf: nothing was written to %s\n",
                     qPrintable(temporary));
        QFile::remove(temporary);
        return 1;
    }
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(output).constData()) != 0) {
        std::perror("torvellan-help-pdf: rename");
        QFile::remove(temporary);
        return 1;
    }
    return 0;
}
