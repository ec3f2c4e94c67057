// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows only: names are UTF-8 inside the program and UTF-16 at the
// system's wide calls. An ill-formed byte sequence becomes U+FFFD rather
// than a name the user never gave.
#include <string>

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
