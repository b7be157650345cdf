// `vantreo --run-task N` on a Process Out task: the built program exports from
// a sample back-office database, packs the file, and its transfer step
// delivers it under the run's dated name.
#include "InstalledProgram.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFileFormat.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;

TEST(ProcessOutRun, RunTaskWritesThePackedFileAndItsTransferDeliversItUnderTheDatedName)
{
    QTemporaryDir dir;
    const test::InstalledProgram program("vantreo", dir.path());
    ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
    // Rows dated today, so the manual run's own period (today) finds them in mode D.
    const QDate today = QDate::currentDate();
    test::CreateSampleDatabase(dir.path() + "/Back.fdb", test::SampleKind::BackOffice, test::SampleSize{20, 1, today});
    QDir().mkpath(dir.path() + "/shop");

    const QString folder = dir.path() + "/Data/Task0001";
    program.writeIni(("[Setting]\nLog_Events=1\nTotal_Count=1\nDat_DateTime_Files=1\n"
                          "[Database]\nDB_Filename_BackEnd=" + dir.path() + "/Back.fdb\n"
                          "[1]\nGeneral_Task_Name=Send\nSchedule_Type=6\nProcessing_Type=2\n"
                          "Processing_Directory=" + folder + "\nProcessing_File_Dat=1\n"
                          "Processing_File_Store_Zone=0,-1,0,0\nProcessing_File_Barcode_Label=0,0,-1,0\n"
                          "[1_Source]\nSource_File_Count=1\nSource_File_1=*F*->" + folder + "/File0001.dat->T\n"
                          "[1_Destination]\nDestination_File_Count=1\nDestination_File_1=*D*->" + dir.path() +
                          "/shop->F\n"));

    QString out, err;
    ASSERT_EQ(program.run({"--run-task", "1"}, &out, &err, 120000), 0) << qPrintable(out) << qPrintable(err);

    const QString name = "File0001_" + today.toString("yyyyMMdd") + ".dat";
    const QString delivered = dir.path() + "/shop/" + name;
    ASSERT_TRUE(QFile::exists(delivered)) << qPrintable(out);
    // The source was taken away once delivered; nothing else is left behind.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(Settings(dir.path() + "/vantreo.ini").hasKey("1", "Last_Run_FormatDateTime"));

    test::RecordingPause pause;
    QFile::remove(UnpackDataFile(pause, delivered));
    const QStringList lines = DataFile::ReadLines(delivered);
    ASSERT_FALSE(lines.isEmpty());
    // Catalogue order: Barcode Label comes before Store Zone.
    EXPECT_EQ(lines.filter("DB|B|TABLE|"),
              QStringList({"DB|B|TABLE|TBL_BARCODE_LABEL|FIELDNO|10|RECORDNO|1|CAPTION|Barcode Label|STATUS|A",
                           "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|2|CAPTION|Store Zone|STATUS|D"}));
    EXPECT_TRUE(out.contains("Store Zone (D)... Ok")) << qPrintable(out);
    EXPECT_TRUE(out.contains("Barcode Label (A)... Ok")) << qPrintable(out);
}
