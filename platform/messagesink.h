// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the core tells the user something: the windows put a message box
// behind it, the command line prints, tests record.
#include <string>

enum class MessageKind { Error, Information, Warning, Plain };

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(const std::string& caption, const std::string& text,
                           MessageKind kind) = 0;
};

// The installed sink; until one is installed, messages go to standard error.
MessageSink& Messages();
// Installs `sink` (nullptr puts the standard error sink back) and returns the
// one that was installed before.
MessageSink* SetMessageSink(MessageSink* sink);

// Message boxes in the core use these captions.
inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kInformationCaption = "Information";
