// The event loop of the window and the reader of the child's output.
#include "window/window_session.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/graphics/font_file.h"
#include "window/blink_clock.h"
#include "window/keys.h"
#include "window/pty_child.h"

namespace corvan::window {
namespace {

constexpr char kTitle[] = "Corvane - Marrowby";

// Milliseconds on the steady clock, which does not jump when the wall clock is set, so blink
// phases and wait timeouts stay regular.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What the reader thread has read and not yet handed over; one wake-up
// event stands for all of it.
struct Inbox {
  std::mutex mutex;
  std::string bytes;
  // Set on end of file or a read error; the loop stops once it has taken the bytes read before it.
  bool ended = false;
  // Set when a wake-up event is queued and cleared by the loop when it empties the inbox, so a
  // burst of reads queues only one event.
  bool wake_pending = false;
};

// Reads the terminal until it ends or stop becomes readable, waking the
// loop when there is news.
void ReadChild(int master, int stop, Inbox& inbox, Uint32 wake_event) {
  char buffer[65536];
  for (;;) {
    // Polling the stop pipe as well lets the window end this thread while the child is silent: one
    // byte written there makes it readable.
    pollfd waits[2] = {{master, POLLIN, 0}, {stop, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stop wins even when output is ready at the same moment; that output is not read, since the
    // loop is ending.
    if (waits[1].revents != 0) return;
    const ssize_t got = read(master, buffer, sizeof buffer);
    // Interrupted or not-yet-ready reads retry; zero or any other error falls through and is
    // reported as the end.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    std::lock_guard<std::mutex> lock(inbox.mutex);
    if (got > 0) {
      inbox.bytes.append(buffer, static_cast<size_t>(got));
    } else {
      inbox.ended = true;
    }
    if (!inbox.wake_pending) {
      inbox.wake_pending = true;
      SDL_Event event{};
      event.type = wake_event;
      SDL_PushEvent(&event);
    }
    // Returns only after the end has been reported and the loop woken.
    if (got <= 0) return;
  }
}

// Pastes the text SDL hands over, and frees it.
void PasteText(char* text, TerminalScreen& screen) {
  // A null or empty clipboard string pastes nothing, but SDL_free still runs on it.
  if (text != nullptr && *text != '\0') screen.Paste(text);
  SDL_free(text);
}

}  // namespace

int RunWindow(const WindowOptions& options) {
  const ConsoleFont* font = SystemFont(kCellHeight);
  if (font == nullptr) {
    std::fprintf(stderr,
                 "corvan-window: the PC console fonts are missing (package console-setup-linux)\n");
    return 1;
  }
  // Keeps SDL from turning SIGINT and SIGTERM into SDL_QUIT events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface straight through the windowing system's shared
  // memory: no 3D renderer (a software one under a virtual display) in
  // between, no filtering, and nothing spent when nothing changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "corvan-window: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  WindowView view;
  if (!view.Open(kTitle, options.shape)) {
    std::fprintf(stderr, "corvan-window: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  PtyChild child;
  std::string error;
  if (!child.Start(options.command, error)) {
    std::fprintf(stderr, "corvan-window: cannot start a terminal: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  // Keys and the terminal's answers go straight to the child's pseudo-terminal; the lambda refers
  // to child, which outlives screen.
  TerminalScreen screen(*font, [&](std::string_view bytes) { child.Write(bytes); });
  const Uint32 wake_event = SDL_RegisterEvents(1);
  Inbox inbox;
  int stop_pipe[2];
  // The child is already running here, so it is hung up and reaped before returning.
  if (pipe(stop_pipe) != 0) {
    std::fprintf(stderr, "corvan-window: %s\n", std::strerror(errno));
    child.HangUp();
    child.Wait();
    SDL_Quit();
    return 1;
  }
  std::thread reader(ReadChild, child.master(), stop_pipe[0], std::ref(inbox), wake_event);

  Selection selection;
  bool selecting = false;
  // The text input of a key already sent as Alt with its character.
  bool drop_text = false;
  bool running = true;
  bool child_ended = false;
  BlinkPhases shown_phases;
  bool redraw = true;
  SDL_StartTextInput();
  while (running) {
    // Sleep until an event; only while something blinks, until its next phase.
    SDL_Event event;
    const bool blinking = screen.AnythingBlinks();
    // While something blinks, the wait ends at the next phase; a timeout gives got 0 and skips the
    // event loop, going straight to the redraw check.
    const int got =
        blinking ? SDL_WaitEventTimeout(&event, MsToNextPhase(SteadyMs())) : SDL_WaitEvent(&event);
    // Drains every queued event before drawing once, so a burst of keys or output costs one
    // Compose.
    for (bool have = got != 0; have; have = SDL_PollEvent(&event) != 0) {
      if (event.type == wake_event) {
        std::string bytes;
        {
          std::lock_guard<std::mutex> lock(inbox.mutex);
          // The swap empties the inbox under the lock; Feed runs outside it so the reader is not
          // held up.
          bytes.swap(inbox.bytes);
          child_ended = inbox.ended;
          inbox.wake_pending = false;
        }
        screen.Feed(bytes);
        // Output read before the end is fed first, so the last screen is still processed.
        if (child_ended) running = false;
        continue;
      }
      switch (event.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            redraw = true;
          }
          break;
        case SDL_KEYDOWN: {
          const SDL_Keysym& key = event.key.keysym;
          if ((key.mod & KMOD_ALT) && key.sym == SDLK_RETURN) {
            view.ToggleFullScreen();
          } else if (((key.mod & KMOD_SHIFT) && key.sym == SDLK_INSERT) ||
                     ((key.mod & KMOD_CTRL) && (key.mod & KMOD_SHIFT) && key.sym == SDLK_v)) {
            PasteText(SDL_GetClipboardText(), screen);
          } else if ((key.mod & KMOD_CTRL) && (key.mod & KMOD_SHIFT) && key.sym == SDLK_c) {
            if (selection.active) SDL_SetClipboardText(screen.SelectedText(selection).c_str());
          } else {
            SendKey(event.key, screen);
            // When the key was already sent as Alt with its character, the text event that follows
            // it is dropped.
            drop_text = IsAltCharacter(event.key);
          }
          break;
        }
        case SDL_TEXTINPUT:
          if (!drop_text) screen.Type(event.text.text);
          // Cleared after every text event, so only the one right after that key is dropped.
          drop_text = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) {
            selection = {view.CellAt(event.button.x, event.button.y), {}, false};
            selection.last = selection.first;
            selecting = true;
            redraw = true;
          } else if (event.button.button == SDL_BUTTON_MIDDLE) {
            PasteText(SDL_GetPrimarySelectionText(), screen);
          }
          break;
        case SDL_MOUSEMOTION:
          if (selecting) {
            selection.last = view.CellAt(event.motion.x, event.motion.y);
            // Coming back to the start cell deactivates the selection, so a click without a drag
            // selects nothing.
            selection.active = !(selection.last == selection.first);
            redraw = true;
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT && selecting) {
            selecting = false;
            if (selection.active) {
              const std::string text = screen.SelectedText(selection);
              // Each finished selection goes both to the clipboard and to the primary selection
              // that a middle click pastes.
              SDL_SetClipboardText(text.c_str());
              SDL_SetPrimarySelectionText(text.c_str());
            }
          }
          break;
        default:
          break;
      }
    }
    const BlinkPhases phases = PhasesAt(SteadyMs());
    const bool phase_changed =
        phases.cursor_on != shown_phases.cursor_on || phases.text_on != shown_phases.text_on;
    // TakeChanged comes first so it is always called and its flag cleared, even when redraw alone
    // would draw.
    if (screen.TakeChanged() || redraw || (blinking && phase_changed)) {
      const Frame frame = screen.Compose(phases, selection);
      view.Show(frame, redraw);
      shown_phases = phases;
      redraw = false;
    }
  }
  SDL_StopTextInput();
  // Hanging up a child that still runs ends its output, so the reader's read fails and the thread
  // can end.
  if (!child_ended) child.HangUp();
  // The byte wakes the reader's poll; the pipe is closed only after the join, because the reader
  // still polls it until then.
  [[maybe_unused]] const ssize_t stopped = write(stop_pipe[1], "", 1);
  reader.join();
  close(stop_pipe[0]);
  close(stop_pipe[1]);
  child.Close();
  const int status = child.Wait();
  SDL_Quit();
  return status;
}

}  // namespace corvan::window
