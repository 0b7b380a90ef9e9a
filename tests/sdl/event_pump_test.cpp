// The SDL event pump: pointer coordinates turned into the engine's, touches seen once, the back
// key, and application events.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backends/sdl/event_pump.h"
#include "engine/core/app_events.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

// Positions are in window points with y running down from the top. `which` tells a real mouse, 0
// here, from SDL_TOUCH_MOUSEID, the mark of mouse events that SDL makes from touches.
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// As with the buttons, `which` set to SDL_TOUCH_MOUSEID makes this a motion that stems from a
// touch.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Unlike the mouse, a finger's position is a fraction of the window from 0 to 1, again with y
// running down. `type` is SDL_FINGERDOWN, SDL_FINGERMOTION or SDL_FINGERUP.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A key going down; `repeat` marks the events that SDL sends while the key is held.
SDL_Event Key(SDL_Keycode key, bool repeat = false, Uint16 modifiers = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = modifiers;
  e.key.repeat = repeat;
  return e;
}

// SDL packs focus, minimise and restore into one event type, and the inner `event` code tells them
// apart.
SDL_Event WindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// gtest builds a new fixture for each test, so fingers, buttons and the paused state never carry
// over from one test to the next.
class EventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A high-DPI window: 360 x 640 points drawn on 720 x 1280 pixels.
    pump_.SetSizes({360, 640}, {720, 1280});
  }
  // Feeds the pump directly, without SDL's event queue. Events handled between two BeginFrame
  // calls belong to the same frame.
  void Handle(const SDL_Event& e) { pump_.Handle(e, world_); }
  engine::InputState& input() { return world_.input(); }

  engine::World world_;
  backends::sdl::EventPump pump_;
};

// Points are doubled to pixels and y is flipped against the height of 1280: (90, 160) becomes x =
// 180 and y = 1280 - 320 = 960.
TEST_F(EventPumpTest, MouseIsThePrimaryPointerInOutputPixelsFromTheLowerLeft) {
  Handle(MouseButton(true, 90, 160));
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{180, 960}));
  Handle(MouseMotion(0, 640));
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{0, 0}));
  // No motion comes before this release, so the new position has to be taken from the button event
  // itself.
  Handle(MouseButton(false, 360, 0));
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{720, 1280}));

  // Starts a new frame, so that the left press above no longer counts as pressed when the right
  // button is checked alone. SDL's right button is the engine's button 1.
  input().BeginFrame();
  Handle(MouseButton(true, 10, 10, 0, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(input().GetMouseButtonDown(1));
  EXPECT_FALSE(input().GetMouseButtonDown(0));
}

TEST_F(EventPumpTest, ATouchCountsOnceThoughSdlAlsoMakesMouseEventsOfIt) {
  // What SDL delivers for one tap: the finger, and mouse events marked as made from touches.
  Handle(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  // Lands on the finger's own point: 0.25 * 720 = 180 and 1280 - 0.75 * 1280 = 320, the same as
  // (90, 480) in points. The events after the next BeginFrame, which lie elsewhere, show whether
  // the copies are ignored.
  Handle(MouseButton(true, 90, 480, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(0).position, (engine::Vec2{180, 320}));
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{180, 320}));

  input().BeginFrame();
  // Were this copy taken, the pointer would jump to (600, 1080), and the release after it would
  // end a press that the finger still holds.
  Handle(MouseMotion(300, 100, SDL_TOUCH_MOUSEID));
  Handle(MouseButton(false, 300, 100, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(input().GetMouseButton(0));  // the finger is still down
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{180, 320}));

  Handle(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  EXPECT_EQ(input().mousePosition(), (engine::Vec2{360, 640}));
  Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  EXPECT_FALSE(input().GetMouseButton(0));
}

// Relies on multi-touch being off by default. The second finger's motion would give (576, 256),
// while the position stays at the first finger's (72, 1152).
TEST_F(EventPumpTest, WithMultiTouchOffOnlyTheFirstFingerIsSeen) {
  Handle(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
  Handle(Finger(SDL_FINGERDOWN, 6, 0.9f, 0.9f));
  Handle(Finger(SDL_FINGERMOTION, 6, 0.8f, 0.8f));
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).position, (engine::Vec2{72, 1152}));
}

TEST_F(EventPumpTest, FingersGetTheLowestFreeIds) {
  input().multiTouchEnabled = true;
  Handle(Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f));
  Handle(Finger(SDL_FINGERDOWN, 1002, 0.2f, 0.2f));
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(1).fingerId, 1);
  // Lifting the first finger frees id 0 while the second keeps id 1. The third finger then takes
  // id 0 but comes second in the list, so a touch's index and its fingerId need not agree.
  Handle(Finger(SDL_FINGERUP, 1001, 0.1f, 0.1f));
  input().BeginFrame();
  Handle(Finger(SDL_FINGERDOWN, 1003, 0.3f, 0.3f));
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().GetTouch(1).fingerId, 0);  // the freed id again
  // A finger never seen going down is ignored.
  Handle(Finger(SDL_FINGERUP, 4242, 0.5f, 0.5f));
  EXPECT_EQ(input().touchCount(), 2);
}

TEST_F(EventPumpTest, EscapeAndTheBackKeyAreBack) {
  struct Case {
    SDL_Keycode key;
    bool repeat;
    bool back;
  } cases[] = {{SDLK_ESCAPE, false, true},
               {SDLK_AC_BACK, false, true},
               {SDLK_ESCAPE, true, false},
               {SDLK_SPACE, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    // Clears the back press of the case before; without it the repeated Escape would seem to count
    // as back.
    input().BeginFrame();
    Handle(Key(c.key, c.repeat));
    EXPECT_EQ(input().backPressed(), c.back);
  }
}

// Tab, Shift+Tab and the arrows move the keyboard focus, also as they repeat; Enter and Space
// press, once a press; other keys are no navigation.
TEST_F(EventPumpTest, TabArrowsEnterAndSpaceAreTheNavigationKeys) {
  using engine::NavigationKey;
  using Keys = std::vector<NavigationKey>;
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    bool repeat;
    Keys keys;
  } cases[] = {{SDLK_TAB, 0, false, {NavigationKey::Next}},
               {SDLK_TAB, KMOD_LSHIFT, false, {NavigationKey::Previous}},
               {SDLK_TAB, 0, true, {NavigationKey::Next}},
               {SDLK_UP, 0, false, {NavigationKey::Up}},
               {SDLK_DOWN, 0, true, {NavigationKey::Down}},
               {SDLK_LEFT, 0, false, {NavigationKey::Left}},
               {SDLK_RIGHT, 0, false, {NavigationKey::Right}},
               {SDLK_RETURN, 0, false, {NavigationKey::Press}},
               {SDLK_KP_ENTER, 0, false, {NavigationKey::Press}},
               {SDLK_SPACE, 0, false, {NavigationKey::Press}},
               {SDLK_SPACE, 0, true, {}},
               {SDLK_a, 0, false, {}}};
  // Modifiers matter for Tab, where Shift turns Next into Previous. A repeated Space gives an
  // empty list, so holding it presses nothing again.
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    input().BeginFrame();
    Handle(Key(c.key, c.repeat, c.modifiers));
    EXPECT_EQ(input().navigation(), c.keys);
    EXPECT_FALSE(input().backPressed());
  }
  // Both keys fall in the frame of the last case, whose letter key added nothing, so the list
  // holds just these two.
  Handle(Key(SDLK_TAB));
  Handle(Key(SDLK_RETURN));
  EXPECT_EQ(input().navigation(), (Keys{NavigationKey::Next, NavigationKey::Press})) << "in order";
  input().BeginFrame();
  EXPECT_TRUE(input().navigation().empty()) << "one frame's keys";
}

// Focus and pause are separate: losing focus alone reports no pause. Minimising the window and the
// app going to the background lead to the same OnPause event.
TEST_F(EventPumpTest, FocusPauseAndQuitReachTheAppEvents) {
  auto& app = world_.Service<engine::AppEvents>();
  std::vector<std::string> seen;
  app.OnFocus.AddListener([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  app.OnPause.AddListener([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
  app.OnQuit.AddListener([&] { seen.push_back("quit"); });

  Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Handle(WindowEvent(SDL_WINDOWEVENT_HIDDEN));  // already paused: no second event
  Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  Handle(background);
  background.type = SDL_APP_DIDENTERFOREGROUND;
  Handle(background);
  EXPECT_FALSE(pump_.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Handle(quit);
  // A second quit leaves the request standing but must not call the listeners again, so "quit"
  // appears once in the list.
  Handle(quit);
  EXPECT_TRUE(pump_.quitRequested());
  EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "pause", "resume",
                                            "quit"}));
}

}  // namespace
