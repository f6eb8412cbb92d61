// The real GTK requesters under the test's X server, answered with xdotool as a user would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/Devices.h"
#include "tests/platform/DialogDriver.h"

namespace fs = std::filesystem;

namespace {

// Closes every open dialog if no answer came in time, so a lost key fails the test instead of hanging it.
gboolean CloseDialogs(gpointer timedOut) {
    *static_cast<bool*>(timedOut) = true;
    // The list is newly allocated and freed below; only dialogs get a response, and other toplevel
    // windows stay open.
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        // A delete-event response ends the dialog's own run loop as if the window were closed, so
        // the blocked request returns.
        if (GTK_IS_DIALOG(w->data)) gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_DELETE_EVENT);
    }
    g_list_free(windows);
    // The watchdog fires at most once.
    return G_SOURCE_REMOVE;
}

class GtkRequesters : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped, not failed, without a display; SetUp then returns early and leaves root_ and
        // previousDirectory_ empty.
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "needs an X server (run under scripts/with-xvfb.sh)";
        }
        // The callback counts how often focus is handed back; tests compare it with the number of
        // dialogs shown.
        dialogs_ = CreateGtkDialogs([this] { ++focusReturns_; });
        // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder.
        char pattern[] = "/tmp/vonq-dialogs.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "data" / "songs");
        std::ofstream(root_ / "data" / "songs" / "tune.dat") << "VLX1";
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDirectory_ = cwd;
        // Working in the temporary root makes the relative "data/songs/" resolve inside it; the
        // old directory is restored in TearDown.
        ASSERT_EQ(chdir(root_.c_str()), 0);
    }
    void TearDown() override {
        // Joins a driver thread a failed test left running; destroying a joinable std::thread
        // would terminate the process.
        if (driver_.joinable()) driver_.join();
        if (!previousDirectory_.empty()) {
            EXPECT_EQ(chdir(previousDirectory_.c_str()), 0);
        }
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

    // Answers the next dialog from another thread: the dialog blocks this one, as it blocks the program's loop.
    void answerWith(const std::string& title, const std::vector<std::string>& commands) {
        // Title and commands are copied into the thread, because the caller's arguments are gone
        // once answerWith returns. answered_ is written there and read only after the join in ask.
        driver_ = std::thread([this, title, commands] { answered_ = AnswerDialog(title, commands); });
    }

    // Runs the request with the watchdog armed, then waits for the xdotool script to end.
    template <typename Request>
    auto ask(Request request) {
        timedOut_ = false;
        // The 30-second timeout runs on the GLib main loop that the modal dialog keeps iterating,
        // so it can fire while request() blocks.
        guint watchdog = g_timeout_add_seconds(30, CloseDialogs, &timedOut_);
        auto answer = request();
        // Once fired, the source has removed itself, so it is removed here only if it did not
        // fire.
        if (!timedOut_) g_source_remove(watchdog);
        // Joining before reading answered_ also makes the driver thread's write visible here.
        driver_.join();
        EXPECT_FALSE(timedOut_) << "the dialog got no answer";
        EXPECT_TRUE(answered_) << "xdotool did not find or answer the dialog";
        return answer;
    }

    std::unique_ptr<Dialogs> dialogs_;
    int focusReturns_ = 0;
    fs::path root_;
    std::string previousDirectory_;
    std::thread driver_;
    bool answered_ = false;
    bool timedOut_ = false;
};

// Message body shared by the OK/Cancel cases.
const String kText = u"There might be an existing File ! Do you really want to continue ?";

}  // namespace

TEST_F(GtkRequesters, OkCancelBoxIsTrueOnlyForOk) {
    struct Case {
        const char* key;
        bool serious;
        bool answer;
    };
    // Return means OK and Escape means cancel, with both values of the serious flag.
    const Case cases[] = {
        {"Return", false, true}, {"Escape", false, false}, {"Return", true, true}, {"Escape", true, false}};
    int asked = 0;
    for (const auto& c : cases) {
        answerWith("File Operation", {std::string("key ") + c.key});
        EXPECT_EQ(ask([&] { return dialogs_->AskOkCancel(u"File Operation", kText, c.serious); }), c.answer) << c.key;
        EXPECT_EQ(focusReturns_, ++asked) << "the focus goes back to the program after each dialog";
    }
}

TEST_F(GtkRequesters, FileRequesterGivesTheTypedPathOrNothing) {
    const std::string file = (root_ / "data" / "songs" / "tune.dat").string();
    const String title = u"Select a File from DATA/SONGS/ to Load!";
    const std::string titleText = "Select a File from DATA/SONGS/ to Load!";

    // Ctrl+L opens the chooser's location entry, where the full path is typed with 20 ms between
    // keys.
    answerWith(titleText, {"key ctrl+l", "type --delay 20 '" + file + "'", "key Return"});
    EXPECT_EQ(ask([&] { return dialogs_->AskForFile(title, u"SongData:dat", false, u"data/songs/"); }),
              WidenLatin1(file));

    // A bare name is taken in the folder the requester opened in: data/songs of the working directory.
    answerWith(titleText, {"key ctrl+l", "type --delay 20 tune.dat", "key Return"});
    EXPECT_EQ(ask([&] { return dialogs_->AskForFile(title, u"SongData:dat", false, u"data/songs/"); }),
              WidenLatin1(file));

    answerWith(titleText, {"key Escape"});
    // Escape cancels, which gives an empty string; three dialogs so far mean three focus returns.
    EXPECT_EQ(ask([&] { return dialogs_->AskForFile(title, u"SongData:dat", false, u"data/songs/"); }), u"");
    EXPECT_EQ(focusReturns_, 3);
}

TEST_F(GtkRequesters, FileRequesterRefusesAnOverlongFileNameWithoutShowing) {
    // A file name of 261 characters is refused before any dialog appears, so no focus return is
    // counted.
    EXPECT_EQ(dialogs_->AskForFile(u"Too long", u"SongData:dat", false, u"data/" + String(261, u'a')), u"");
    EXPECT_EQ(focusReturns_, 0);
}

TEST_F(GtkRequesters, OtherRequestersAnswerLikeTheirNativeOnes) {
    answerWith("Notice", {"key Return"});
    ask([&] {
        dialogs_->ShowNotice(u"Notice", u"Saved.", false);
        return 0;
    });
    answerWith("Question", {"key Return"});
    // Return answers 1; Escape answers -1, whatever the third argument.
    EXPECT_EQ(ask([&] { return dialogs_->AskYesNoCancel(u"Question", u"Keep it?", true); }), 1);
    answerWith("Question", {"key Escape"});
    EXPECT_EQ(ask([&] { return dialogs_->AskYesNoCancel(u"Question", u"Keep it?", false); }), -1);
    answerWith("Pick a folder", {"key Escape"});
    EXPECT_EQ(ask([&] { return dialogs_->AskForFolder(u"Pick a folder", u"data"); }), u"");
    answerWith("Colour", {"key Escape"});
    EXPECT_EQ(ask([&] { return dialogs_->PickColour(); }), -1);
    // Notice, two questions, folder and colour: five dialogs, five focus returns.
    EXPECT_EQ(focusReturns_, 5);
}
