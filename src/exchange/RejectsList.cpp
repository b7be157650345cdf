#include "exchange/RejectsList.h"
#include "shell/Error.h"

namespace vantreo {

namespace {

// One field of a line: tabs and line breaks would split it.
QString field(QString text)
{
    for (QChar& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

RejectsList::RejectsList(const QString& path, const QString& heading) : path_(path), heading_(heading) {}

void RejectsList::add(qint64 line, const QString& table, const QString& key, const QString& reason)
{
    ++count_;
    if (!error_.isEmpty())
        return;
    if (!file_) {
        try {
            file_.emplace(path_);
        } catch (const Error& failure) {
            error_ = failure.text();
            return;
        }
        write(field(heading_) + "\r\nLine\tTable\tKey\tReason\r\n");
    }
    write((line > 0 ? QString::number(line) : QString("-")) + "\t" + field(table) + "\t" + field(key) + "\t" +
          field(reason) + "\r\n");
}

void RejectsList::write(const QString& text)
{
    if (!error_.isEmpty())
        return;
    // Keys keep the data file's own bytes, so they can be searched for there.
    const QByteArray bytes = text.toLatin1();
    try {
        file_->write(bytes.constData(), bytes.size());
    } catch (const Error& failure) {
        error_ = failure.text();
    }
}

bool RejectsList::close()
{
    if (file_ && error_.isEmpty()) {
        try {
            file_->close();
        } catch (const Error& failure) {
            error_ = failure.text();
        }
    }
    file_.reset();
    return error_.isEmpty();
}

} // namespace vantreo
