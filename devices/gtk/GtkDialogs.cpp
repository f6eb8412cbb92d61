// The requesters as modal GTK 3 dialogs, run from inside the GLFW program's loop. Built as a module of its
// own, loaded at the first request: the program starts without loading GTK and the fifty-odd libraries
// behind it, and a run that never opens a requester never loads them.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "platform/DialogText.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

namespace {

// Titles and texts go to GTK as UTF-8; file and folder names as the file system's bytes.
std::string Utf8(const String& text) { return EncodeUtf8(text); }
std::string FileName(const String& path) { return EncodeFileName(path); }

// The file name GTK chose, taken over and freed; "" for none.
String TakeFileName(gchar* name) {
    if (!name) return String();
    String path = DecodeFileName(name);
    g_free(name);
    return path;
}

String WorkingDirectory() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? DecodeFileName(buffer) : String();
}

class GtkDialogs final : public Dialogs {
public:
    GtkDialogs(std::function<void()> restoreFocus, std::function<bool()> endRequested)
        : restoreFocus_(std::move(restoreFocus)), endRequested_(std::move(endRequested)) {}

    String AskForFile(const String& title, const String& filter, bool save, const String& path) override;
    bool AskOkCancel(const String& title, const String& text, bool serious) override;
    void ShowNotice(const String& title, const String& text, bool serious) override;
    int AskYesNoCancel(const String& title, const String& text, bool serious) override;
    String AskForFolder(const String& title, const String& path) override;
    int PickColour() override;
    void OpenInShell(const String& url) override;

private:
    bool ready();
    int runModal(GtkWidget* dialog);
    void close(GtkWidget* dialog);
    int runMessage(const String& title, const String& text, bool serious, GtkButtonsType buttons);

    std::function<void()> restoreFocus_;
    std::function<bool()> endRequested_;  // the program is being ended: an open dialog closes as cancelled
    GdkRGBA lastColour_ = {0, 0, 0, 1};
};

// GTK starts once per process, at the first request, so a run that never asks anything never opens its
// display connection. When it cannot start, every request answers "cancelled".
// GDK sets Xlib's handler of a broken X connection, one for the whole process, to its own, which ends the
// process at once; the program's handler (EndWhenDisplayLost) keeps the unsaved song first, so it is put back.
bool GtkDialogs::ready() {
    static const bool started = [] {
#ifdef GDK_WINDOWING_X11
        const XIOErrorHandler programs = XSetIOErrorHandler(nullptr);
        XSetIOErrorHandler(programs);
#endif
        gtk_disable_setlocale();  // the program has set the locale it wants
        const bool up = gtk_init_check(nullptr, nullptr) != FALSE;
#ifdef GDK_WINDOWING_X11
        XSetIOErrorHandler(programs);
#endif
        return up;
    }();
    return started;
}

// Shows the dialog in front with the keyboard focus and waits for the answer. Without a window manager a new
// window gets the focus only when presented with a real X server time.
int GtkDialogs::runModal(GtkWidget* dialog) {
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_widget_realize(dialog);
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    GdkWindow* native = gtk_widget_get_window(dialog);
    if (native && GDK_IS_X11_WINDOW(native)) time = gdk_x11_get_server_time(native);
#endif
    gtk_window_present_with_time(window, time);
    // While the dialog waits, the end of the program is looked for ten times a second.
    struct Watch {
        GtkDialogs* self;
        GtkWidget* dialog;
        bool fired = false;
    } watch{this, dialog};
    const auto look = [](gpointer data) -> gboolean {
        auto* w = static_cast<Watch*>(data);
        if (!w->self->endRequested_ || !w->self->endRequested_()) return G_SOURCE_CONTINUE;
        w->fired = true;
        gtk_dialog_response(GTK_DIALOG(w->dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    };
    const guint source = g_timeout_add(100, look, &watch);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (!watch.fired) g_source_remove(source);
    return response;
}

// Destroys the dialog, lets GTK take it off the screen, and hands the focus back to the program's window.
void GtkDialogs::close(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    if (restoreFocus_) restoreFocus_();
}

String GtkDialogs::AskForFile(const String& title, const String& filter, bool save, const String& path) {
    DialogPath initial = SplitDialogPath(path);
    if (initial.refused || !ready()) return String();
    GtkFileChooserAction action = save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(Utf8(title).c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                    save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    for (const FileFilterEntry& entry : FileFiltersOf(filter)) {
        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, Utf8(entry.name).c_str());
        for (const String& pattern : entry.patterns) gtk_file_filter_add_pattern(fileFilter, Utf8(pattern).c_str());
        gtk_file_chooser_add_filter(chooser, fileFilter);
    }
    String folder = AbsoluteFolder(initial.folder, WorkingDirectory());
    if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, FileName(folder).c_str());
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!initial.fileName.empty()) gtk_file_chooser_set_current_name(chooser, Utf8(initial.fileName).c_str());
    } else if (!initial.fileName.empty()) {
        String file =
            folder.empty() ? AbsoluteFolder(initial.fileName, WorkingDirectory()) : folder + u"/" + initial.fileName;
        gtk_file_chooser_set_filename(chooser, FileName(file).c_str());
    }

    String chosen;
    if (runModal(dialog) == GTK_RESPONSE_ACCEPT) chosen = TakeFileName(gtk_file_chooser_get_filename(chooser));
    close(dialog);
    return chosen;
}

int GtkDialogs::runMessage(const String& title, const String& text, bool serious, GtkButtonsType buttons) {
    if (!ready()) return GTK_RESPONSE_CANCEL;
    GtkMessageType icon = serious ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, icon, buttons, "%s", Utf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8(title).c_str());
    switch (buttons) {
        case GTK_BUTTONS_OK_CANCEL:
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);  // Return means OK
            break;
        case GTK_BUTTONS_NONE:
            gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                                   GTK_RESPONSE_CANCEL, nullptr);
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
            break;
        default:
            gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            break;
    }
    int response = runModal(dialog);
    close(dialog);
    return response;
}

// Escape and closing the box answer GTK_RESPONSE_DELETE_EVENT: every answer but OK counts as Cancel.
bool GtkDialogs::AskOkCancel(const String& title, const String& text, bool serious) {
    return runMessage(title, text, serious, GTK_BUTTONS_OK_CANCEL) == GTK_RESPONSE_OK;
}

void GtkDialogs::ShowNotice(const String& title, const String& text, bool serious) {
    runMessage(title, text, serious, GTK_BUTTONS_OK);
}

int GtkDialogs::AskYesNoCancel(const String& title, const String& text, bool serious) {
    switch (runMessage(title, text, serious, GTK_BUTTONS_NONE)) {
        case GTK_RESPONSE_YES:
            return 1;
        case GTK_RESPONSE_NO:
            return 0;
        default:
            return -1;
    }
}

String GtkDialogs::AskForFolder(const String& title, const String& path) {
    if (!ready()) return String();
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(Utf8(title).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    if (!path.empty())
        gtk_file_chooser_set_filename(chooser, FileName(AbsoluteFolder(path, WorkingDirectory())).c_str());
    String chosen;
    if (runModal(dialog) == GTK_RESPONSE_ACCEPT) chosen = TakeFileName(gtk_file_chooser_get_filename(chooser));
    close(dialog);
    return chosen;
}

// Starts from the colour chosen last; GTK keeps the custom colours between calls itself.
int GtkDialogs::PickColour() {
    if (!ready()) return -1;
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Colour", nullptr);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    gtk_color_chooser_set_rgba(chooser, &lastColour_);
    int colour = -1;
    if (runModal(dialog) == GTK_RESPONSE_OK) {
        gtk_color_chooser_get_rgba(chooser, &lastColour_);
        colour = PackColour(lastColour_.red, lastColour_.green, lastColour_.blue);
    }
    close(dialog);
    return colour;
}

// Opens a URL, or a file or folder path, with the desktop's default application.
void GtkDialogs::OpenInShell(const String& url) {
    std::string text = Utf8(url);
    std::string uri = text;
    if (gchar* scheme = g_uri_parse_scheme(text.c_str())) {
        g_free(scheme);
    } else {
        std::string absolute = FileName(AbsoluteFolder(url, WorkingDirectory()));
        gchar* fileUri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
        if (!fileUri) return;
        uri = fileUri;
        g_free(fileUri);
    }
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

}  // namespace

// The module's one entry point, looked up by name when the program loads it (devices/gtk/GtkModule.cpp).
extern "C" __attribute__((visibility("default"))) Dialogs* VonqCreateGtkDialogs(std::function<void()> restoreFocus,
                                                                                std::function<bool()> endRequested) {
    return new GtkDialogs(std::move(restoreFocus), std::move(endRequested));
}
