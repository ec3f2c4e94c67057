// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private folder per test, with VELMORA_INI_DIR pointing into it, so no
// test sees another's LCD.INI or files; file helpers; a recorder of the
// message boxes the core shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/messagesink.h"

// A name in a folder that is not there: POSIX says the file is not found,
// Windows that its path is not (run-time code 3, "Invalid filename").
#ifdef _WIN32
inline constexpr const char* kMissingFolderText = "Invalid filename";
#else
inline constexpr const char* kMissingFolderText = "File not found";
#endif

class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // No mkdtemp here: a new name is tried until one is made.
    for (unsigned n = std::random_device{}();; ++n) {
      path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(n));
      if (std::filesystem::create_directory(path_)) break;
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Sets (or, with no value, removes) an environment variable for the
// lifetime of the object and then puts back what was there before.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(saved_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable here.
    ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
    if (value) ::setenv(name_.c_str(), value->c_str(), 1);
    else ::unsetenv(name_.c_str());
#endif
  }

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Sets VELMORA_INI_DIR to a fresh folder for the lifetime of the object.
class ScopedIniDir {
 public:
  std::string iniPath() const { return dir_.file("LCD.INI"); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ScopedEnv env_{"VELMORA_INI_DIR", dir_.path().string()};
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps every message the core shows, instead of showing it.
class RecordingSink : public MessageSink {
 public:
  struct Message {
    std::string caption, text;
    MessageKind kind;
  };
  RecordingSink() { previous_ = SetMessageSink(this); }
  ~RecordingSink() override { SetMessageSink(previous_); }
  void ShowMessage(const std::string& caption, const std::string& text, MessageKind kind) override {
    messages.push_back({caption, text, kind});
  }
  std::vector<Message> messages;

 private:
  MessageSink* previous_ = nullptr;
};

// The one error box a failed transfer shows, checked and then forgotten so
// the next step of the test starts from no messages.
inline void ExpectOneFailure(RecordingSink& sink, const std::string& text) {
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].caption, "Error");
  EXPECT_EQ(sink.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(sink.messages[0].text, text);
  sink.messages.clear();
}
