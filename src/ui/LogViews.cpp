/*
 * Two read-only text views in a fixed-width font: one shows a whole log file, the other grows line
 * by line.
 */
#include "ui/LogViews.h"

#include <QFile>
#include <QScrollBar>

namespace vantreo {

namespace {
QFont FixedFont(const QString& family)
{
    QFont font(family);
    // The hint steers Qt to another typewriter font when the family is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
} // namespace

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(NoWrap);
    setFont(FixedFont("Courier New"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LogView::showFile(const QString& path)
{
    // Remembered even when the file cannot be opened; the view is then simply empty.
    file_ = path;
    clear();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Log files are written as UTF-8 text.
    setPlainText(QString::fromUtf8(file.readAll()));
    // Brings the end of the log into view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

TraceView::TraceView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFont(FixedFont("Courier"));
}

void TraceView::addTrace(const QString& text)
{
    // Text is inserted at the cursor, which a click may have moved; this also drops any selection,
    // which the insertion would replace.
    moveCursor(QTextCursor::End);
    insertPlainText(text + "\n");
}

} // namespace vantreo
