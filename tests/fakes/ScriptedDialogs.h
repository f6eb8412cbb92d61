// Requesters that give scripted answers and record every question asked.
#pragma once

#include <deque>
#include <vector>

#include "platform/Dialogs.h"

class ScriptedDialogs : public Dialogs {
public:
    struct Question {
        String kind;  // "file", "okcancel", "notice", "yesnocancel", "folder", "colour", "shell"
        String title;
        String text;  // the message, the file filter, or the URL
        String path;
        bool flag = false;  // serious, or save for a file request
    };

    // Answers are used in order; with none left a question is answered "cancelled".
    std::deque<String> fileAnswers;
    std::deque<bool> okCancelAnswers;
    std::deque<int> yesNoCancelAnswers;
    std::deque<String> folderAnswers;
    std::deque<int> colourAnswers;
    std::vector<Question> asked;

    String AskForFile(const String& title, const String& filter, bool save, const String& path) override {
        asked.push_back({u"file", title, filter, path, save});
        return Next(fileAnswers, String());
    }
    bool AskOkCancel(const String& title, const String& text, bool serious) override {
        asked.push_back({u"okcancel", title, text, String(), serious});
        return Next(okCancelAnswers, false);
    }
    void ShowNotice(const String& title, const String& text, bool serious) override {
        asked.push_back({u"notice", title, text, String(), serious});
    }
    int AskYesNoCancel(const String& title, const String& text, bool serious) override {
        asked.push_back({u"yesnocancel", title, text, String(), serious});
        return Next(yesNoCancelAnswers, -1);
    }
    String AskForFolder(const String& title, const String& path) override {
        asked.push_back({u"folder", title, String(), path, false});
        return Next(folderAnswers, String());
    }
    int PickColour() override {
        asked.push_back({u"colour", String(), String(), String(), false});
        return Next(colourAnswers, -1);
    }
    void OpenInShell(const String& url) override { asked.push_back({u"shell", String(), url, String(), false}); }

private:
    template <typename T>
    static T Next(std::deque<T>& answers, T cancelled) {
        if (answers.empty()) return cancelled;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
