/*
 * Stands in for the dialogs with a queue of expected messages, built by chaining the expect calls
 * before the code under test runs. Each tell, ask or askDefaultNo takes the next step from the
 * front of the queue and returns that step's answer. A mismatch, or a call made after the script
 * has run out, is written down rather than thrown. At the end, finished() and report() show what
 * went wrong, and shown() lists every text in the order it came.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/Prompter.h"

namespace fotodesk::testing {

// A Prompter that expects a script of messages and answers questions from it. Anything
// unexpected is recorded as a failure, which the test checks with finished().
class ScriptedPrompter : public Prompter {
public:
    // defaultNo keeps its default of false for expectTell and expectAsk, so only
    // expectAskDefaultNo matches askDefaultNo.
    struct Step {
        bool question;
        std::string title;
        std::string text;
        bool answer;
        bool defaultNo = false;
    };

    ScriptedPrompter& expectTell(std::string title, std::string text) {
        steps_.push_back({false, std::move(title), std::move(text), false});
        return *this;
    }
    ScriptedPrompter& expectAsk(std::string title, std::string text, bool answer) {
        steps_.push_back({true, std::move(title), std::move(text), answer});
        return *this;
    }
    // A question whose default button must be No.
    ScriptedPrompter& expectAskDefaultNo(std::string title, std::string text, bool answer) {
        steps_.push_back({true, std::move(title), std::move(text), answer, true});
        return *this;
    }

    void tell(const std::string& title, const std::string& text) override {
        take(false, title, text);
    }
    bool ask(const std::string& title, const std::string& text) override {
        return take(true, title, text);
    }
    bool askDefaultNo(const std::string& title, const std::string& text) override {
        return take(true, title, text, true);
    }

    // True when every expected message came, in order, and nothing else.
    bool finished() const { return failures_.empty() && steps_.empty(); }

    // Failures come first, then any steps still queued, which are the messages that were expected
    // but never shown.
    std::string report() const {
        std::string out;
        for (const std::string& f : failures_) {
            out += f + "\n";
        }
        for (const Step& s : steps_) {
            out += "expected but not shown: [" + s.title + "] " + s.text + "\n";
        }
        return out;
    }

    const std::vector<std::string>& shown() const { return shown_; }

private:
    // Every text goes into shown_ before it is checked, so shown() also lists calls that did not
    // match. When the queue is empty, the call is recorded as unexpected and answers false. A
    // mismatched step is still taken from the queue and its scripted answer is returned, so later
    // calls stay in step with the script. For example, ask("A","x") against an expected
    // tell("A","x") records a failure naming it a question and returns false.
    bool take(bool question, const std::string& title, const std::string& text,
              bool defaultNo = false) {
        shown_.push_back(text);
        const char* kind = !question ? "message" : defaultNo ? "question (default No)" : "question";
        if (steps_.empty()) {
            failures_.push_back(std::string("unexpected ") + kind + ": [" + title + "] " + text);
            return false;
        }
        Step step = steps_.front();
        steps_.pop_front();
        if (step.question != question || step.title != title || step.text != text ||
            step.defaultNo != defaultNo) {
            failures_.push_back(std::string("got ") + kind + " [" + title + "] " + text +
                                "; expected " + (step.defaultNo ? "(default No) " : "") + "[" +
                                step.title + "] " + step.text);
        }
        return step.answer;
    }

    std::deque<Step> steps_;
    std::vector<std::string> failures_;
    std::vector<std::string> shown_;
};

}  // namespace fotodesk::testing
