// A main window whose windows are created as the start-up creates them.
#pragma once

#include "app/records/ports.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "program/recordsports.h"
#include "records_testutil.h"

#include <functional>
#include <initializer_list>
#include <memory>

class MainWindowFixture : public RecordsFixture {
protected:
    using Registration = std::function<void()>;

    // Registers the windows of `registrations` and creates them group by group for a new main
    // window, as the start-up does; `keep`, when given, picks the windows created.
    void CreateMainWindow(std::initializer_list<Registration> registrations,
                          const std::function<bool(const TFormCreation&)>& keep = {}) {
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        RecordsPorts = TRecordsPorts{};
        WireRecordScreenPorts();
        ClearFormCreations();
        savedUserKey_ = CurrentUserKey;
        savedSetUserKey_ = SetCurrentUserKey;
        saved_ = true;
        for (const Registration& r : registrations)
            r();
        main = std::make_unique<TfmVantriMain>();
        main->ShowMessage = [this](const QString& m) { modals.texts << m; };
        // Every window, as the pages' first showing makes them.
        CreateFormGroups(main.get(), kLastFormGroup, keep);
    }
    void TearDown() override {
        main.reset();
        if (saved_) {
            CurrentUserKey = savedUserKey_;
            SetCurrentUserKey = savedSetUserKey_;
        }
        ShellHooks = TShellHooks{};
        ShellWiring = TShellWiring{};
        RecordsPorts = TRecordsPorts{};
        ClearFormCreations();
        RecordsFixture::TearDown();
    }

    std::unique_ptr<TfmVantriMain> main;

private:
    std::function<int()> savedUserKey_;
    std::function<void(int)> savedSetUserKey_;
    bool saved_ = false;
};
