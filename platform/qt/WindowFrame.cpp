#include "platform/qt/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>) && __has_include(<dlfcn.h>)
#define VELMORA_X11_FRAME 1
#include <dlfcn.h>
#include <xcb/xcb.h>
#endif

void CentreOnScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
}

#ifdef VELMORA_X11_FRAME

namespace {

// The X connection library is already loaded by Qt's X11 platform plugin;
// the program itself does not link it, so it runs the same on every
// platform and needs the library only where Qt uses it anyway.
template <class F>
F Symbol(void* library, const char* name) {
  return reinterpret_cast<F>(::dlsym(library, name));
}

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;

}  // namespace

bool AskForSingleBorderFrame(QWidget* window) {
  if (!window || !window->isWindow()) return false;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  void* library = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return false;
  const auto internAtom = Symbol<decltype(&xcb_intern_atom)>(library, "xcb_intern_atom");
  const auto internAtomReply =
      Symbol<decltype(&xcb_intern_atom_reply)>(library, "xcb_intern_atom_reply");
  const auto changeProperty = Symbol<decltype(&xcb_change_property)>(library, "xcb_change_property");
  const auto flush = Symbol<decltype(&xcb_flush)>(library, "xcb_flush");
  bool asked = false;
  if (internAtom && internAtomReply && changeProperty && flush) {
    xcb_connection_t* connection = x11->connection();
    const char* const name = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply = internAtomReply(
        connection, internAtom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply) {
      const xcb_atom_t atom = reply->atom;
      std::free(reply);
      // Qt writes its own hints when it creates the native window and not
      // again on showing it, so these are the ones the window is mapped with.
      const auto id = static_cast<xcb_window_t>(window->winId());
      const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                      kDecorationBorder, 0, 0};
      changeProperty(connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, 5, hints);
      flush(connection);
      asked = true;
    }
  }
  ::dlclose(library);
  return asked;
}

#else

bool AskForSingleBorderFrame(QWidget*) { return false; }

#endif
