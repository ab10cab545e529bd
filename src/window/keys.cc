// SDL key codes to libvterm's keys, which encode them as xterm does
// (cursor keys follow the application mode the program sets).
#include "window/keys.h"

namespace corvan::window {
namespace {

// One SDL key code and the libvterm key it is sent as.
struct KeyName {
  SDL_Keycode sdl;
  VTermKey vterm;
};

// SendKey searches this table first, so a listed key is sent as that key even when Ctrl or Alt is
// held; those go along as modifiers. Both Enter keys send the same terminal Enter.
constexpr KeyName kKeys[] = {
    {SDLK_ESCAPE, VTERM_KEY_ESCAPE},     {SDLK_RETURN, VTERM_KEY_ENTER},
    {SDLK_KP_ENTER, VTERM_KEY_ENTER},    {SDLK_BACKSPACE, VTERM_KEY_BACKSPACE},
    {SDLK_TAB, VTERM_KEY_TAB},           {SDLK_UP, VTERM_KEY_UP},
    {SDLK_DOWN, VTERM_KEY_DOWN},         {SDLK_LEFT, VTERM_KEY_LEFT},
    {SDLK_RIGHT, VTERM_KEY_RIGHT},       {SDLK_INSERT, VTERM_KEY_INS},
    {SDLK_DELETE, VTERM_KEY_DEL},        {SDLK_HOME, VTERM_KEY_HOME},
    {SDLK_END, VTERM_KEY_END},           {SDLK_PAGEUP, VTERM_KEY_PAGEUP},
    {SDLK_PAGEDOWN, VTERM_KEY_PAGEDOWN},
};

// SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover the left and right keys, so either side sets
// the modifier.
VTermModifier Modifiers(Uint16 mod) {
  int modifiers = VTERM_MOD_NONE;
  if (mod & KMOD_SHIFT) modifiers |= VTERM_MOD_SHIFT;
  if (mod & KMOD_CTRL) modifiers |= VTERM_MOD_CTRL;
  if (mod & KMOD_ALT) modifiers |= VTERM_MOD_ALT;
  return static_cast<VTermModifier>(modifiers);
}

}  // namespace

bool SendKey(const SDL_KeyboardEvent& event, TerminalScreen& screen) {
  const SDL_Keycode sym = event.keysym.sym;
  const VTermModifier modifiers = Modifiers(event.keysym.mod);
  for (const KeyName& key : kKeys) {
    if (key.sdl == sym) {
      screen.Key(key.vterm, modifiers);
      return true;
    }
  }
  // SDL's F1 to F12 codes are consecutive, so the offset gives the function key number: F5 gives 1
  // + 4 = 5.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    screen.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + sym - SDLK_F1)), modifiers);
    return true;
  }
  // Ctrl with a letter types a control code and no text.
  if (((event.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) || IsAltCharacter(event)) {
    // For letters and digits the SDL key code is the lowercase ASCII character, so Ctrl+A sends
    // 'a' with the Ctrl modifier, and Alt+3 sends '3' with Alt.
    screen.Character(static_cast<char32_t>(sym), modifiers);
    return true;
  }
  return false;
}

bool IsAltCharacter(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  // Ctrl is excluded so that Ctrl+Alt with a letter falls under SendKey's Ctrl rule, and its text
  // input is not dropped by this test.
  return (event.keysym.mod & KMOD_ALT) && !(event.keysym.mod & KMOD_CTRL) &&
         ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9));
}

}  // namespace corvan::window
