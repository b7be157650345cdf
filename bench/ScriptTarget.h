#pragma once
#include "engine/RecordStatement.h"
#include "exchange/ImportTarget.h"
#include "shell/FileWriter.h"

#include <QHash>
#include <QString>

namespace vantreo {

// Writes the statement text of every record, as the import would render it,
// to an isql-fb script: the reference the import is measured against. With
// CONNECT statements by section letter (B, F, O; T goes to O) the script
// connects to each section's database before its statements, committing the
// one before.
class ScriptTarget final : public ImportTarget {
public:
    explicit ScriptTarget(const QString& path, QHash<QChar, QString> connectTo = {});

    void beginSection(QChar letter, const SectionDefinition& section) override;
    void writeRecord(const std::vector<RecordLiteral>& literals) override;
    void execute(const QString& sql) override;
    void commitSection() override {}
    void rollbackSection() noexcept override {}
    void finishOnline(bool) override {}
    QStringList keyColumns() const override { return {}; }
    std::optional<StoreDescription> storeDescription(const QString&) override { return std::nullopt; }

    qint64 records() const { return records_; }
    // Ends the script with its commit.
    void finish();

private:
    void write(const QString& sql);

    FileWriter out_;
    QHash<QChar, QString> connectTo_;
    QString connected_;
    SectionDefinition section_;
    qint64 records_ = 0;
};

} // namespace vantreo
