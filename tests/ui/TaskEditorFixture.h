/*
 * Gives the task editor tests an installation of their own: a temporary folder with a settings
 * file, an application context over it and an editor dialog opened on one task. A test writes
 * settings with writeIni, opens the dialog with edit, works its widgets, then reads the outcome
 * from currentDefinition or, after OK, from the settings. Both calls destroy the dialog of the
 * round before, so a reference from an earlier edit must not be used after them.
 */
#pragma once

#include "SampleDatabases.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "engine/Query.h"
#include "engine/TaskDatabases.h"
#include "shell/LinkKey.h"
#include "ui/CategoryPanel.h"
#include "ui/CodeLookup.h"
#include "ui/FilterCriteriaPanel.h"
#include "ui/LinkBar.h"
#include "ui/PasswordDialog.h"
#include "ui/ProcessingFilesGroup.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskFilesPage.h"
#include "ui/StatusPanels.h"
#include "ui/TaskListView.h"
#include "ui/TaskPage.h"
#include "ui/TaskProcessingPage.h"
#include "ui/TaskSchedulePage.h"
#include "ui/TimeOfDayField.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace vantreo::test {

using namespace vantreo;

// One installation in a temporary folder, its settings written by the test.
class TaskEditorTest : public ::testing::Test {
protected:
    void SetUp() override { writeIni("[Setting]\nLog_Events=1\n"); }

    void writeIni(const QString& text)
    {
        // Destroyed from user to used: the editor was given the databases and the context, the
        // databases were given the context.
        editor.reset();
        databases.reset();
        context.reset();
        writeFileBytes(dir.path() + "/" + exeName + ".ini", text.toUtf8());
        context = std::make_unique<AppContext>(dir.path() + "/" + exeName, clock, pause, frontEnd,
                                               RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
        context->logger.setEnabled(ReadKey(context->settings, Key::SettingSection, Key::LogEvents));
    }

    // A fresh editor of `task`; with `connect`, on the task's databases.
    TaskEditDialog& edit(int task, bool connect = false)
    {
        editor.reset();
        databases = std::make_unique<TaskDatabases>(*context);
        // The databases exist either way; only with `connect` does the dialog get a pointer to
        // them.
        editor = std::make_unique<TaskEditDialog>(*context, prompts, task, TaskDatabases::TaskCaption(*context, task),
                                                  connect ? databases.get() : nullptr);
        editor->show();
        return *editor;
    }

    QString key(int task, const QString& name) const { return context->settings.readText(QString::number(task), name); }
    QString categoryText(const char* suffix) const
    {
        // Taken from the pages as they stand, saved or not.
        return editor->currentDefinition().categories[static_cast<size_t>(CategoryIndex(suffix))].toText();
    }
    ProcessingFilesGroup* group() const { return editor->processingPage()->files(); }
    FilterCriteriaPanel* filters() const { return group()->filters(); }

    // Declared before the context and the editor, so the folder is removed only after they are
    // gone.
    QTemporaryDir dir;
    QString exeName = "vantreo";
    ManualClock clock;
    RecordingPause pause;
    QueuedFrontEnd frontEnd;
    ScriptedPrompts prompts;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TaskDatabases> databases;
    std::unique_ptr<TaskEditDialog> editor;
};

} // namespace vantreo::test
