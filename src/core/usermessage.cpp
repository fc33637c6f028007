/*
 * Keeps one process-wide sink for user messages; a guard swaps its own in and puts the former back
 * when destroyed, so nested guards must end in reverse order.
 */
#include "usermessage.h"

#include <iostream>
#include <utility>

namespace zerib::core {

namespace {

MessageSink& currentSink() {
    static MessageSink sink;
    return sink;
}

}  // namespace

void showUserMessage(const std::string& text) {
    if (currentSink())
        currentSink()(text);
    else
        std::cerr << text << '\n';
}

MessageSinkInstallation::MessageSinkInstallation(MessageSink sink)
    : previous_(std::exchange(currentSink(), std::move(sink))) {}

MessageSinkInstallation::~MessageSinkInstallation() {
    currentSink() = std::move(previous_);
}

}  // namespace zerib::core
