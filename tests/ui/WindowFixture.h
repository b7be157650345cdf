#pragma once
#include "TestSupport.h"
#include "definition/ProgramSettings.h"
#include "shell/AppContext.h"
#include "shell/QueuedFrontEnd.h"
#include "tasks/TaskScheduler.h"
#include "tasks/TaskSteps.h"
#include "ui/MainWindow.h"
#include "ui/OperatorPrompts.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vantreo::test {

// Scripted answers to the window's message boxes, remembering what was asked.
class ScriptedPrompts final : public OperatorPrompts {
public:
    bool confirm(QWidget*, const QString& text) override
    {
        confirmations << text;
        return answer;
    }
    void error(QWidget*, const QString& text) override { errors << text; }
    void information(QWidget*, const QString& text) override { informations << text; }
    QString openFile(QWidget*, const QString& folder, const QString&, const QString&) override
    {
        folders << folder;
        return fileToOpen;
    }
    bool answer = true;
    QString fileToOpen;
    QStringList confirmations, errors, informations, folders;
};

// Steps whose transfer can be held: `hold` makes the next transfer wait
// until release(), after signalling `entered`.
class HeldSteps final : public TaskSteps {
public:
    void TransferFiles(RunRequest&) override
    {
        if (hold) {
            entered.release();
            gate.acquire();
        }
    }
    bool ConnectTaskDatabases(RunRequest&, bool) override { return false; }
    void ProcessIn(RunRequest&) override {}
    void ProcessOut(RunRequest&) override {}
    TaskDatabases* databases() override { return engine; }
    void release() { gate.release(); }

    // The engine connections the window's options test; none unless a test sets them.
    TaskDatabases* engine = nullptr;

    std::atomic<bool> hold{false};
    QSemaphore entered;
    QSemaphore gate;
};

// One installation in a temporary folder with its window, on a test clock.
class WindowFixture : public ::testing::Test {
protected:
    void writeIni(const QString& text) { writeFileBytes(dir.path() + "/" + baseName + ".ini", text.toUtf8()); }

    MainWindow& open(const QString& exeName = "vantreo", bool trayAvailable = true)
    {
        baseName = exeName;
        context = std::make_unique<AppContext>(dir.path() + "/" + exeName, clock, pause, frontEnd,
                                               RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
        LoadProgramSettings(*context);
        scheduler = std::make_unique<TaskScheduler>(*context, steps);
        MainWindowOptions options;
        options.trayAvailable = [trayAvailable] { return trayAvailable; };
        window = std::make_unique<MainWindow>(*context, *scheduler, prompts, options);
        frontEnd.setTarget(window.get());
        window->start();
        flush();
        return *window;
    }

    // Delivers what the core queued for the window.
    static void flush() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    void TearDown() override
    {
        if (steps.hold) {
            steps.hold = false;
            steps.release();
        }
        frontEnd.setTarget(nullptr);
        window.reset();
        scheduler.reset();
        flush();
    }

    QTemporaryDir dir;
    QString baseName = "vantreo";
    ManualClock clock;
    RecordingPause pause;
    QueuedFrontEnd frontEnd;
    HeldSteps steps;
    ScriptedPrompts prompts;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TaskScheduler> scheduler;
    std::unique_ptr<MainWindow> window;
};

} // namespace vantreo::test
