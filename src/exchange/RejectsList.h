#pragma once
#include "exchange/ImportDataFile.h"
#include "shell/FileWriter.h"

#include <QString>
#include <optional>

namespace vantreo {

// The list of the records of one received file that did not land: a heading
// line, a line of column titles, then one line per record with its line in the
// data file, its table, its key and the database's reason, separated by tabs.
// It is written to `path` as the import goes (the file is made at the first
// record only), so its size never weighs on memory. A write that fails is
// remembered, not raised: the import goes on, and error() says why the list
// is incomplete.
class RejectsList final : public RejectsSink {
public:
    RejectsList(const QString& path, const QString& heading);

    void add(qint64 line, const QString& table, const QString& key, const QString& reason) override;

    const QString& path() const { return path_; }
    qint64 count() const { return count_; }
    // Flushes and closes the list; false (with error() set) when any write failed.
    bool close();
    const QString& error() const { return error_; }

private:
    void write(const QString& text);

    QString path_;
    QString heading_;
    std::optional<FileWriter> file_;
    qint64 count_ = 0;
    QString error_;
};

} // namespace vantreo
