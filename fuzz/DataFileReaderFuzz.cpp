// Mutation fuzzer for the data-file reader: feeds mutated data files to
// ImportDataFile with a target that checks what reaches the database side.
// Built with the project's sanitizers; runs a bounded number of iterations.
//
//   fuzz_data_file <corpus folder> [iterations] [seed]
//
// Exits non-zero on the first broken rule (a sanitizer aborts by itself).
#include "engine/RecordStatement.h"
#include "engine/SqlText.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportTarget.h"
#include "exchange/KnownTargets.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/FrontEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace vantreo;

// Aborts instead of throwing, because it is called from inside the import: an Error thrown here
// could be caught on the way, at the latest in main, where it would pass for an unreadable file.
[[noreturn]] void fail(const QString& rule, const QString& detail)
{
    std::fprintf(stderr, "fuzz_data_file: %s\n%s\n", qPrintable(rule), qPrintable(detail.left(2000)));
    std::abort();
}

// Accepts everything, checking that only sound statements would be built.
class CheckingTarget final : public ImportTarget {
public:
    // Besides checking, this keeps the section and its column count, against which writeRecord
    // measures the records that follow.
    void beginSection(QChar letter, const SectionDefinition& section) override
    {
        if (!IsKnownSectionLetter(QString(letter)) || !IsKnownSectionTable(letter, section.table))
            fail("a section of an unknown letter or table reached the database", QString(letter) + section.table);
        // Names, types and subtypes must each have fieldCount entries, so that one column index is
        // valid in all three lists.
        if (!section.hasPlainNames() || section.names.size() != section.fieldCount ||
            section.types.size() != section.fieldCount || section.subTypes.size() != section.fieldCount)
            fail("a section with unsound names or definition lines reached the database", section.table);
        section_ = section;
        columns_ = StatementColumns(section).size();
        if (!ParameterStatement(section).startsWith("Update or Insert Into ") &&
            !ParameterStatement(section).startsWith("Insert Into "))
            fail("unexpected statement", ParameterStatement(section));
    }
    void writeRecord(const std::vector<RecordLiteral>& literals) override
    {
        // The count comes from the columns of the statement, not from fieldCount, as each value
        // has to meet its own parameter.
        if (static_cast<qsizetype>(literals.size()) != columns_)
            fail("a record with a wrong number of values", RenderStatement(section_, literals));
        for (const RecordLiteral& literal : literals) {
            if (literal.text.contains(QChar(0)))
                fail("a NUL byte reached a value", section_.table);
            // A number goes into the statement text without quotes, so anything but a plain number
            // there would become part of the SQL.
            if (literal.kind == RecordLiteral::Kind::Number && !SqlText::IsPlainNumber(literal.text))
                fail("an unquoted value that is not a plain number", literal.text);
        }
        // Counted before the throw, so the first record of each target is refused, the second
        // passes, the third is refused. This drives the reader through its failure path as well as
        // its normal one.
        ++records;
        // Every other record fails, as a database might.
        if (records % 2)
            throw Error("refused");
    }
    void execute(const QString& sql) override
    {
        // The match is exact, including the blank in front of Update.
        if (!sql.startsWith("Delete From ") && !sql.startsWith(" Update "))
            fail("unexpected statement", sql);
    }
    QStringList keyColumns() const override { return {}; }
    void commitSection() override {}
    void rollbackSection() noexcept override {}
    void finishOnline(bool) override {}
    // Answers for whatever store is asked, so a mutated store code does not end in a failed lookup
    // here.
    std::optional<StoreDescription> storeDescription(const QString&) override
    {
        return StoreDescription{"Store", "Z", "R", "A", "G"};
    }

    qint64 records = 0;

private:
    SectionDefinition section_;
    qsizetype columns_ = 0;
};

// Works on its own copy, so the seeds stay as they were read. One to eight steps are applied, each
// to the result of the one before.
QByteArray mutate(QByteArray data, const QList<QByteArray>& corpus, std::mt19937& random)
{
    // The order matters: the number replacement below draws from entries 10 to 13 ("1", "0", "-1",
    // "99999999999"), so a token added before them shifts that range. The NUL is built by length,
    // because a literal would end at it and give an empty token.
    static const QList<QByteArray> tokens = {"|",  "\r\n", "\r", "\n", "#|", "DB|B|TABLE|", "FIELDNAME|", "FIELDTYPE|",
                                             "FIELDSUBTYPE|", "BLOB", "1", "0", "-1", "99999999999", "\"", "'",
                                             QByteArray(1, '\0'), "DOUBLE", "INTEGER", "1e+400", "A", "TBL_SETUP",
                                             "M_DATE_INSERT", "T", "O", "../", "\xE9"};
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int s = 0; s < steps; ++s) {
        const qsizetype size = data.size();
        // May equal `size`, one past the last byte, so that insertions can also append.
        const qsizetype at = size ? static_cast<qsizetype>(random() % (size + 1)) : 0;
        switch (random() % 7) {
        case 0: // flip a byte
            // The remainder turns a position one past the end into byte 0; empty data has no byte
            // to change.
            if (size)
                data[at % size] = static_cast<char>(random() & 0xFF);
            break;
        case 1: // insert a token
            data.insert(at, tokens[static_cast<qsizetype>(random() % tokens.size())]);
            break;
        case 2: // cut a piece
            // Takes 0 to 63 bytes, and fewer when the end of the data comes first.
            data.remove(at, static_cast<qsizetype>(random() % 64));
            break;
        case 3: // duplicate a piece
            data.insert(at, data.mid(at, static_cast<qsizetype>(random() % 256)));
            break;
        case 4: // splice another seed
        {
            const QByteArray& other = corpus[static_cast<qsizetype>(random() % corpus.size())];
            // Keeps the head of the current data and adds the tail of the other seed, so the join
            // can fall in the middle of a line or field.
            data = data.left(at) + other.mid(other.isEmpty() ? 0 : static_cast<qsizetype>(random() % other.size()));
            break;
        }
        case 5: // truncate
            data.truncate(at);
            break;
        case 6: // replace a number with another
        {
            // Looks for one random digit from `at` onwards and replaces that single character:
            // "12" can become "-12", and a count of 5 can become 99999999999. Without such a digit
            // the step changes nothing.
            const qsizetype digit = data.indexOf(QByteArray::number(static_cast<int>(random() % 10)), at);
            if (digit >= 0)
                data.replace(digit, 1, tokens[10 + static_cast<qsizetype>(random() % 4)]);
            break;
        }
        }
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_data_file <corpus folder> [iterations] [seed]\n");
        return 2;
    }
    const QDir corpusDir(QString::fromLocal8Bit(argv[1]));
    const long iterations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 2000;
    // A fixed default makes runs repeatable: the same seed, corpus and iteration count give the
    // same inputs.
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 20240316u;
    QList<QByteArray> corpus;
    // Sorted by name, as seeds are drawn by index and another order would give other inputs for
    // the same seed.
    for (const QString& name : corpusDir.entryList({"*.dat"}, QDir::Files, QDir::Name)) {
        QFile file(corpusDir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            corpus << file.readAll();
    }
    // Must be ruled out before the loop, which takes remainders by the corpus size.
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "fuzz_data_file: no *.dat seeds in %s\n", argv[1]);
        return 2;
    }

    QTemporaryDir dir;
    SystemClock clock;
    ThreadPause pause;
    NullFrontEnd frontEnd;
    AppContext context(dir.path() + "/vantreo", clock, pause, frontEnd); // logging is off: nothing written
    const std::atomic_bool stop{false};
    std::mt19937 random(seed);
    const QString path = dir.path() + "/input.dat";
    qint64 records = 0, unreadable = 0;
    for (long i = 0; i < iterations; ++i) {
        const QByteArray input = mutate(corpus[static_cast<qsizetype>(random() % corpus.size())], corpus, random);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return 2;
        // Closed before the import so that the whole input is on disk when the reader opens it.
        // After an abort the folder is not cleaned up, so the input that broke the rule can still
        // be found there.
        file.close();
        ImportSettings settings;
        // Drawn from the same generator as the mutations, so a repeated seed also repeats this
        // choice.
        settings.unscramble = random() % 2;
        settings.deleteRecordsNotSent = true;
        // A new target for each input, so no section, column count or record count carries over
        // from the last one.
        CheckingTarget target;
        try {
            ImportDataFile(context, target, path, settings, stop);
        } catch (const Error&) {
            // Refusing a mutated file with an Error is an allowed outcome. An exception of another
            // type is not caught and ends the program.
            ++unreadable;
        }
        records += target.records;
    }
    // Reached only when no check has failed, since fail() does not return.
    std::printf("fuzz_data_file: %ld inputs, %lld records accepted, %lld unreadable, no rule broken\n", iterations,
                static_cast<long long>(records), static_cast<long long>(unreadable));
    return 0;
}
