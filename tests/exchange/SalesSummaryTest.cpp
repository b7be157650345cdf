/*
 * Checks the daily takings summary, which is sent as OL_SALES sections with one amount column
 * each. Two tests compare SQL text and the list of measures without a database. The others fill a
 * POS database for two stores, two terminals and two days, export one store and terminal at a
 * time, and compare the amounts with sums reached another way: added up during the inserts, or
 * computed by isql-fb on the same file. An amount without rows has no section, so the number of
 * amounts is compared as well as their values.
 */
#include "ExchangeTestSupport.h"
#include "engine/DataFileFormat.h"
#include "engine/SqlText.h"
#include "exchange/CategoryExport.h"
#include "exchange/ContextBindings.h"
#include "exchange/SalesSummary.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

namespace vantreo {
namespace {

// The texts are compared to the letter, so spacing and case count too. Dates are written month
// first. O_GROSS adds the money discount to the gross value, and a tender such as HB is picked by
// its payment code, with the statuses SI and TV left out.
TEST(SalesSummary, MeasureStatements)
{
    const QDate day(2024, 3, 15);
    EXPECT_EQ(SummaryMeasureStatement({"POS_SALES", "O_GROSS"}, "S1", "T2", day),
              "Select Sales_Store O_STORE, Sales_CtrNo O_TERMINAL, Sales_CloseDate O_CLOSEDATE, "
              "Sum(Sales_Gross + Sales_SumDiscByMny) O_GROSS From POS_SALES Where Sales_Store = 'S1' And "
              "Sales_CtrNo = 'T2' And Sales_CloseDate = '03/15/2024' And Sales_Status = 'NS' Group By Sales_Store, "
              "Sales_CtrNo, Sales_CloseDate");
    EXPECT_EQ(SummaryMeasureStatement({"POS_PAYMENT", "O_HB"}, "S1", "T2", day),
              "Select Pymt_Store O_STORE, Pymt_CtrNo O_TERMINAL, Pymt_CloseDate O_CLOSEDATE, Sum(Pymt_ActPaid) O_HB "
              "From POS_PAYMENT Where Pymt_Store = 'S1' And Pymt_CtrNo = 'T2' And Pymt_CloseDate = '03/15/2024' And "
              "Pymt_PayByCode = 'HB' And Pymt_Status Not In ('SI', 'TV') Group By Pymt_Store, Pymt_CtrNo, "
              "Pymt_CloseDate");
    // The fixture below stores refunds as negative prices, and the factor -1 turns their sum
    // positive: -4.5 and -9 give 13.5. In Like each _ stands for one character, so the pattern
    // asks for a 1 in second place of a value 40 characters long.
    EXPECT_EQ(SummaryMeasureStatement({"POS_SALESDTL", "O_REFUND"}, "S1", "T2", day),
              "Select Sdtl_Store O_STORE, Sdtl_CtrNo O_TERMINAL, Sdtl_CloseDate O_CLOSEDATE, Sum(Sdtl_NetPrice) * -1 "
              "O_REFUND From POS_SALESDTL Where Sdtl_Store = 'S1' And Sdtl_CtrNo = 'T2' And Sdtl_CloseDate = "
              "'03/15/2024' And Sdtl_Status = 'NS' And Sdtl_FuncStatus Like '_1" +
                  QString(38, '_') + "' Group By Sdtl_Store, Sdtl_CtrNo, Sdtl_CloseDate");
    EXPECT_EQ(SummaryMeasureStatement({"POS_TRANSVOID", "O_TRANSVOID"}, "S1", "T2", day),
              "Select Tv_Store O_STORE, Tv_CtrNo O_TERMINAL, Tv_CloseDate O_CLOSEDATE, Sum(Tv_Voidamt) O_TRANSVOID "
              "From POS_TRANSVOID Where Tv_Store = 'S1' And Tv_CtrNo = 'T2' And Tv_CloseDate = '03/15/2024' And "
              "Tv_SeqNo = 0 Group By Tv_Store, TV_CtrNo, Tv_CloseDate");
    // Each quote inside a code is doubled, which keeps the whole code within one SQL literal: T'
    // becomes 'T'''. HostileStoreCodeSendsNothing shows the effect on real rows.
    EXPECT_EQ(SummaryMeasureStatement({"POS_PAYSUMM", "O_ALLVOID"}, "x' or '1'='1", "T'", day),
              "Select PySumm_Store O_STORE, PySumm_CtrNo O_TERMINAL, PySumm_CloseDate O_CLOSEDATE, Sum(PySumm_Total) "
              "O_ALLVOID From POS_PAYSUMM Where PySumm_Store = 'x'' or ''1''=''1' And PySumm_CtrNo = 'T''' And "
              "PySumm_CloseDate = '03/15/2024' And PySumm_Code = 'AV' Group By PySumm_Store, PySumm_CtrNo, "
              "PySumm_CloseDate");
}

// Fifteen amounts: gross and net, nine tenders, discount, refund and two kinds of void. A new
// measure also changes the section counts 15 and 13 tested further down, and needs rows in SetUp
// and a select in IsqlSums.
TEST(SalesSummary, MeasureListInSendingOrder)
{
    QStringList amounts;
    for (const SummaryMeasure& measure : SummaryMeasures())
        amounts << measure.amount;
    EXPECT_EQ(amounts.join(','), "O_GROSS,O_NET,O_CS,O_CC,O_CA,O_CQ,O_PP,O_GV,O_HB,O_EW,O_OT,O_DISCOUNT,O_REFUND,"
                                 "O_TRANSVOID,O_ALLVOID");
    // The list ends at the first entry that is no measure.
    EXPECT_EQ(SummaryMeasures("POS_SALES|O_NET,POS_SALES|O_CS,POS_PAYMENT|O_CS").size(), 1);
}

// The takings of one store and terminal, summed here from the rows as they are inserted.
using Sums = std::map<QString, double>;

// A POS database with the day 15 March 2024 for stores S1, S2 and terminals
// T1, T2, plus rows of the day before and rows every measure must leave out.
class SalesSummaryExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation.clock.set(QDateTime(QDate(2024, 3, 15), QTime(18, 0)));
        installation.writeIni("[Setting]\nLog_Events=1\n");
        installation.recreate();
        // The expected sums hold as long as the rows inserted below are the sole takings of the
        // day, so no sample size is passed.
        pos = test::CreateSampleDatabase(installation.path("Pos.fdb"), test::SampleKind::Pos, std::nullopt);
        const char* tenders[] = {"CS", "CC", "CA", "CQ", "PP", "GV", "HB", "EW", "OT"};
        for (int s = 0; s < 2; ++s) {
            for (int t = 0; t < 2; ++t) {
                const QString store = QString("S%1").arg(s + 1), terminal = QString("T%1").arg(t + 1);
                // Starts empty and gains an amount when a row is first counted for it. An amount
                // that no row feeds stays absent instead of zero, just as its section is not sent.
                Sums& sum = expected[store + terminal];
                for (const char* day : {"03/15/2024", "03/14/2024"}) {
                    const bool today = QString(day) == "03/15/2024";
                    // Keeps the transaction numbers of the two days apart: payments run from 1 to
                    // 27 today and from 101 to 127 the day before.
                    const int base = today ? 0 : 100;
                    for (int n = 1; n <= 4; ++n) {
                        // For S1 and T1 today, gross values of 100.25, 200.25 and 300.25 with
                        // discounts of 1.5, 3 and 4.5 give O_GROSS 609.75 and O_NET 591.75. The
                        // fourth sale has status TV and is left out. QString::arg writes a double
                        // with six significant digits by default, so amounts have to fit in that,
                        // as 411.25 does.
                        const double gross = 100 * n + 10 * s + t + 0.25, disc = n * 1.5, net = gross - disc;
                        const char* status = n == 4 ? "TV" : "NS";
                        insert(QString("Insert Into POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, "
                                       "SALES_CLOSEDATE, SALES_STATUS, SALES_GROSS, SALES_SUMDISCBYMNY, "
                                       "SALES_NETSALES) Values ('%1', '%2', %3, '%4', '%5', %6, %7, %8)")
                                   .arg(store, terminal)
                                   .arg(base + n)
                                   .arg(day, status)
                                   .arg(gross)
                                   .arg(disc)
                                   .arg(net));
                        if (today && n != 4) {
                            sum["O_GROSS"] += gross + disc;
                            sum["O_NET"] += net;
                        }
                    }
                    for (int n = 1; n <= 27; ++n) {
                        // The 27 payments give each tender three rows, with a different start per
                        // store and terminal. For S1 and T1 rows 1, 10 and 19 are CC; row 10 is
                        // SI, so 10 + 190 = 200 remains. Whatever the start, each tender keeps at
                        // least one row with status NS, so no tender drops out of the expected
                        // sums.
                        const QString tender = tenders[(n + s + 2 * t) % 9];
                        const char* status = n % 5 == 0 ? "SI" : n % 7 == 0 ? "TV" : "NS";
                        const double paid = 10 * n + 3 * s + 0.5 * t;
                        insert(QString("Insert Into POS_PAYMENT (PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO, "
                                       "PYMT_CLOSEDATE, PYMT_PAYBYCODE, PYMT_ACTPAID, PYMT_STATUS) Values ('%1', "
                                       "'%2', %3, 1, '%4', '%5', %6, '%7')")
                                   .arg(store, terminal)
                                   .arg(base + n)
                                   .arg(day, tender)
                                   .arg(paid)
                                   .arg(status));
                        if (today && QString(status) == "NS")
                            sum["O_" + tender] += paid;
                    }
                    for (int n = 1; n <= 6; ++n) {
                        // Even rows are refunds, marked by a 1 in the second of 40 flags. For S1
                        // and T1 today, rows 1 to 5 carry discounts of 0.75 * n, together 11.25,
                        // and the refunds in rows 2 and 4 give 4.5 + 9 = 13.5. Row 6 is a refund
                        // as well, but its status TV leaves it out of both sums.
                        const bool refund = n % 2 == 0;
                        const char* status = n == 6 ? "TV" : "NS";
                        const double price = refund ? -2.25 * n : 7.5 * n + s, byMoney = 0.5 * n, subTotal = 0.25 * n;
                        const QString flags = refund ? "01" + QString(38, '0') : QString(40, '0');
                        insert(QString("Insert Into POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO, "
                                       "SDTL_CLOSEDATE, SDTL_NETPRICE, SDTL_DISCBYMNY, SDTL_DISCSUBTOTAL, "
                                       "SDTL_STATUS, SDTL_FUNCSTATUS) Values ('%1', '%2', %3, 1, '%4', %5, %6, %7, "
                                       "'%8', '%9')")
                                   .arg(store, terminal)
                                   .arg(base + n)
                                   .arg(day)
                                   .arg(price)
                                   .arg(byMoney)
                                   .arg(subTotal)
                                   .arg(status, flags));
                        if (today && QString(status) == "NS") {
                            sum["O_DISCOUNT"] += byMoney + subTotal;
                            if (refund)
                                sum["O_REFUND"] -= price;
                        }
                    }
                    // Store S2, terminal T2 had no voids today.
                    if (!(s == 1 && t == 1)) {
                        // Two rows share one transaction number, and the one with sequence number
                        // 0 counts: 12.5 for S1, 13.5 for S2. The other is there to raise the sum
                        // if the condition Tv_SeqNo = 0 were lost.
                        for (int seq = 0; seq <= 1; ++seq) {
                            const double amount = 12.5 + seq + s;
                            insert(QString("Insert Into POS_TRANSVOID (TV_STORE, TV_CTRNO, TV_TRANSNO, TV_SEQNO, "
                                           "TV_CLOSEDATE, TV_VOIDAMT) Values ('%1', '%2', %3, %4, '%5', %6)")
                                       .arg(store, terminal)
                                       .arg(base + 9)
                                       .arg(seq)
                                       .arg(day)
                                       .arg(amount));
                            if (today && seq == 0)
                                sum["O_TRANSVOID"] += amount;
                        }
                        for (const char* code : {"AV", "CS"}) {
                            // The CS total of 99 must be left out. AV counts with 40.75 for T1 and
                            // 41.75 for T2.
                            const double total = QString(code) == "AV" ? 40.75 + t : 99;
                            insert(QString("Insert Into POS_PAYSUMM (PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_CODE, "
                                           "PYSUMM_CLOSEDATE, PYSUMM_SHIFT, PYSUMM_OPERID, PYSUMM_SEQ, PYSUMM_TOTAL) "
                                           "Values ('%1', '%2', '%3', '%4', 1, 'OP', 1, %5)")
                                       .arg(store, terminal, code, day)
                                       .arg(total));
                            if (today && QString(code) == "AV")
                                sum["O_ALLVOID"] += total;
                        }
                    }
                }
            }
        }
    }

    void insert(const QString& sql) { test::Run(*pos, sql); }

    // Runs the category for a store and terminal; the amounts of the sections written, by column.
    Sums exportSummary(const QString& store, const QString& terminal)
    {
        // Each store and terminal gets a file of its own, so the sections of an earlier call for
        // another pair are not read again.
        const QString file = installation.path("Data/" + store + terminal + ".dat");
        CategoryExportInput input;
        input.dataFile = file;
        input.task = 3;
        input.taskCaption = "3.Takings";
        input.frame = ComputeExportFrame(installation.clock.now(), 1, 1, std::nullopt);
        input.stores.storeCode = store;
        input.stores.terminalCode = terminal;
        // Chooses mode D for a single category and none for the rest. That is why b, f and o can
        // stand on a database that is not open: no category that would read them is run.
        input.modeText = [](const CategoryInfo& category) {
            return QString(category.suffix) == "POS_POSKIRREL" ? "0,-1,0,0" : "-1,0,0,0";
        };
        Database unused;
        Query b(unused), f(unused), o(unused), t(*pos);
        std::atomic_bool stop{false};
        ExportCategories(input, {b, f, o, t}, ExportTableWriter(installation.context()),
                         TaskExportLog(installation.context(), 3), stop);

        Sums sums;
        // A store or terminal without takings may leave no file, and that counts as no sections.
        const QStringList lines = QFileInfo::exists(file) ? DataFile::ReadLines(file) : QStringList();
        for (qsizetype i = 0; i + 4 < lines.size() + 1; ++i) {
            if (!lines[i].startsWith("DB|"))
                continue;
            // All the sections carry the same table name and a single record; the name of the
            // fourth field tells them apart. Line i is the header, i + 1 the names, i + 2 the
            // types and i + 4 the record.
            EXPECT_EQ(lines[i].section('|', 0, 7), "DB|T|TABLE|OL_SALES|FIELDNO|4|RECORDNO|1");
            EXPECT_EQ(lines[i].section('|', 8), "CAPTION|POS Sales Data (Kirrel)|STATUS|D");
            const QString amount = lines[i + 1].section('|', 4, 4);
            EXPECT_EQ(lines[i + 1], "FIELDNAME|O_STORE|O_TERMINAL|O_CLOSEDATE|" + amount);
            EXPECT_EQ(lines[i + 2], "FIELDTYPE|CHAR|CHAR|TIMESTAMP|DOUBLE");
            EXPECT_EQ(lines[i + 4].section('|', 0, 3), "#|" + store + "|" + terminal + "|03/15/2024 00:00:00");
            // An amount may come once per export. Without this check a second section would
            // overwrite the first in the map unnoticed.
            EXPECT_EQ(sums.count(amount), 0u) << amount.toStdString();
            sums[amount] = lines[i + 4].section('|', 4, 4).toDouble();
        }
        return sums;
    }

    test::TestInstallation installation;
    std::unique_ptr<Database> pos;
    std::map<QString, Sums> expected; // by store + terminal
};

TEST_F(SalesSummaryExportTest, SectionsHoldTheDaysSumsOfTheStoreAndTerminal)
{
    for (const char* store : {"S1", "S2"}) {
        for (const char* terminal : {"T1", "T2"}) {
            SCOPED_TRACE(std::string(store) + terminal);
            const Sums& want = expected[QString(store) + terminal];
            const Sums got = exportSummary(store, terminal);
            // Comes before the loop, which goes through the wanted amounts and would pass over a
            // section that should not be there.
            ASSERT_EQ(got.size(), want.size());
            for (const auto& [amount, value] : want) {
                ASSERT_EQ(got.count(amount), 1u) << amount.toStdString();
                EXPECT_NEAR(got.at(amount), value, 1e-9) << amount.toStdString();
            }
        }
    }
    // Every tender shows up somewhere, and the quiet terminal sends thirteen sections.
    EXPECT_EQ(expected["S1T1"].size(), 15u);
    // SetUp gives S2 and T2 no rows in POS_TRANSVOID and POS_PAYSUMM, so the two void amounts are
    // missing: 15 - 2 = 13.
    EXPECT_EQ(expected["S2T2"].size(), 13u);
}

// The day's sums of every store and terminal, computed by isql-fb on the
// database file with queries of its own, by store + terminal and amount column.
std::map<QString, Sums> IsqlSums(const QString& database, const QString& scriptFile)
{
    const QString day = "CAST('2024-03-15' AS DATE)";
    // key is SQL, not plain text: for payments it is built from the tender code, so one select
    // gives a row per tender, and for the others it is a quoted literal. prefix is the start of
    // the table's column names. Note that arg takes prefix before table, following the marks %3
    // and %4 and not the order of the parameters here.
    const auto measure = [&](const QString& key, const QString& sum, const QString& table, const QString& prefix,
                             const QString& condition) {
        // Puts a result into one text column, such as S1|T1|O_GROSS|609.7500, which is easy to
        // split again. Four decimals are enough, as the amounts inserted by SetUp have no more
        // than two.
        return QString("SELECT TRIM(S) || '|' || TRIM(T) || '|' || K || '|' || CAST(V AS NUMERIC(18, 4)) FROM "
                       "(SELECT %3_STORE S, %3_CTRNO T, %1 K, SUM(%2) V FROM %4 WHERE %3_CLOSEDATE = %5 AND %6 "
                       "GROUP BY 1, 2, 3)")
            .arg(key, sum, prefix, table, day, condition);
    };
    // The conditions are written out here and not taken from SummaryMeasureStatement, so a mistake
    // there is not repeated on both sides. The refund flag, for one, is read with SUBSTRING in
    // place of Like.
    const QStringList selects = {
        measure("'O_GROSS'", "SALES_GROSS + SALES_SUMDISCBYMNY", "POS_SALES", "SALES", "SALES_STATUS = 'NS'"),
        measure("'O_NET'", "SALES_NETSALES", "POS_SALES", "SALES", "SALES_STATUS = 'NS'"),
        measure("'O_' || TRIM(PYMT_PAYBYCODE)", "PYMT_ACTPAID", "POS_PAYMENT", "PYMT",
                "PYMT_STATUS NOT IN ('SI', 'TV') AND PYMT_PAYBYCODE IN ('CS', 'CC', 'CA', 'CQ', 'PP', 'GV', 'HB', "
                "'EW', 'OT')"),
        measure("'O_DISCOUNT'", "SDTL_DISCBYMNY + SDTL_DISCSUBTOTAL", "POS_SALESDTL", "SDTL", "SDTL_STATUS = 'NS'"),
        measure("'O_REFUND'", "-SDTL_NETPRICE", "POS_SALESDTL", "SDTL",
                "SDTL_STATUS = 'NS' AND SUBSTRING(SDTL_FUNCSTATUS FROM 2 FOR 1) = '1'"),
        measure("'O_TRANSVOID'", "TV_VOIDAMT", "POS_TRANSVOID", "TV", "TV_SEQNO = 0"),
        measure("'O_ALLVOID'", "PYSUMM_TOTAL", "POS_PAYSUMM", "PYSUMM", "PYSUMM_CODE = 'AV'"),
    };
    // UNION ALL joins the seven selects into one statement, and with headings off the output has
    // no column titles to be taken for values.
    test::writeFileBytes(scriptFile, ("SET HEADING OFF;\n" + selects.join("\nUNION ALL\n") + ";\n").toLatin1());
    QProcess isql;
    // With -b isql-fb stops at the first error and reports it in its exit code, which is checked
    // below; -q suppresses the greeting. If the program is not installed, waitForFinished returns
    // false and the test fails there.
    isql.start("isql-fb", {"-q", "-b", "-u", "SYSDBA", "-i", scriptFile, database});
    EXPECT_TRUE(isql.waitForFinished(60000));
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    std::map<QString, Sums> sums;
    for (const QByteArray& line : isql.readAllStandardOutput().split('\n')) {
        // Lines can be padded with blanks, which would get into the last field, so they are
        // trimmed first. Blank lines do not give four fields and are skipped.
        const QStringList fields = QString::fromLatin1(line.trimmed()).split('|');
        if (fields.size() == 4)
            sums[fields[0] + fields[1]][fields[2]] = fields[3].toDouble();
    }
    return sums;
}

TEST_F(SalesSummaryExportTest, SectionsHoldTheSumsIsqlComputesOnTheSameDatabase)
{
    // All four exports have to be done before the database is closed, since exportSummary reads
    // through pos.
    std::map<QString, Sums> exported;
    for (const char* store : {"S1", "S2"})
        for (const char* terminal : {"T1", "T2"})
            exported[QString(store) + terminal] = exportSummary(store, terminal);
    pos->close(); // isql-fb opens the file itself

    const std::map<QString, Sums> computed = IsqlSums(installation.path("Pos.fdb"), installation.path("sums.sql"));
    // Equal counts show that the database holds no further store and terminal with takings on the
    // day. IsqlSums covers all of them, while the export was asked for these four.
    ASSERT_EQ(computed.size(), exported.size());
    for (const auto& [storeTerminal, sums] : exported) {
        SCOPED_TRACE(storeTerminal.toStdString());
        ASSERT_EQ(computed.count(storeTerminal), 1u);
        const Sums& want = computed.at(storeTerminal);
        ASSERT_EQ(sums.size(), want.size());
        for (const auto& [amount, value] : want) {
            ASSERT_EQ(sums.count(amount), 1u) << amount.toStdString();
            EXPECT_NEAR(sums.at(amount), value, 1e-9) << amount.toStdString();
        }
    }
}

// Doubled quotes make the whole text one code, which no row has. With single quotes its or-part
// would take effect: as And binds tighter than Or, the first call would let in T1's rows of both
// stores. Two empty codes match nothing either; they do not stand for all stores.
TEST_F(SalesSummaryExportTest, HostileStoreCodeSendsNothing)
{
    EXPECT_TRUE(exportSummary("x' or '1'='1", "T1").empty());
    EXPECT_TRUE(exportSummary("S1", "x' or '1'='1").empty());
    EXPECT_TRUE(exportSummary("", "").empty());
}

} // namespace
} // namespace vantreo
