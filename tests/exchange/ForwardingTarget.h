#pragma once
#include "exchange/ImportDataFile.h"
#include "exchange/ImportTarget.h"

namespace vantreo::test {

// Hands every call on to another target; a test overrides what it watches.
// Records always come through writeRecord (no bound values are taken), so an
// override sees each record once.
class ForwardingTarget : public ImportTarget {
public:
    explicit ForwardingTarget(ImportTarget& inner) : inner_(inner) {}
    void useJournal(const ImportSettings& settings) override { inner_.useJournal(settings); }
    qint64 failedInEarlierImport() const override { return inner_.failedInEarlierImport(); }
    void beginSection(QChar letter, const SectionDefinition& section) override { inner_.beginSection(letter, section); }
    QStringList keyColumns() const override { return inner_.keyColumns(); }
    void writeRecord(const std::vector<RecordLiteral>& literals) override { inner_.writeRecord(literals); }
    void execute(const QString& sql) override { inner_.execute(sql); }
    void commitSection() override { inner_.commitSection(); }
    void rollbackSection() noexcept override { inner_.rollbackSection(); }
    void finishOnline(bool commit) override { inner_.finishOnline(commit); }
    std::optional<StoreDescription> storeDescription(const QString& code) override
    {
        return inner_.storeDescription(code);
    }

protected:
    ImportTarget& inner_;
};

} // namespace vantreo::test
