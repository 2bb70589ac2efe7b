/*
 * Checks the preview shortcut state machine by setting its four flags (active, searching, keeps
 * open, suppressed), feeding one Tab or modifier event, and comparing both the returned action and
 * the state afterwards. Tab with Option begins a cycle, or advances it once active, with Shift
 * choosing the direction. Releasing Option ends the cycle by choosing or dismissing. A suppression
 * left by finish(true) blocks Tab until Option is released.
 */
#include <gtest/gtest.h>

#include "core/WindowPreviewShortcutState.h"

using namespace corvane;

namespace {

using Action = WindowPreviewShortcutAction;
using State = WindowPreviewShortcutState;
constexpr auto forward = WindowPreviewSelectionDirection::forward;
constexpr auto backward = WindowPreviewSelectionDirection::backward;

// Arguments follow the aggregate's member order, so state(1, 0, 1, 0) is an active cycle that
// keeps open for controls; the ints convert to bool.
State state(bool active, bool searching, bool keeps, bool suppressed) { return State{active, searching, keeps, suppressed}; }

}  // namespace

TEST(WindowPreviewShortcutState, Tab) {
    struct Case { State before; bool option, shift; Action expected; State after; };
    for (const auto& c : std::vector<Case>{
             {state(0, 0, 0, 0), true, false, Action::begin(), state(1, 0, 0, 0)},
             {state(0, 0, 0, 0), true, true, Action::begin(), state(1, 0, 0, 0)},
             {state(0, 0, 0, 0), false, false, Action::none(), state(0, 0, 0, 0)},
             {state(1, 0, 0, 0), true, false, Action::advance(forward), state(1, 0, 0, 0)},
             {state(1, 1, 1, 0), true, true, Action::advance(backward), state(1, 1, 1, 0)},
             {state(1, 0, 0, 0), false, false, Action::none(), state(1, 0, 0, 0)},
             {state(0, 0, 0, 1), true, false, Action::none(), state(0, 0, 0, 1)},  // Alt still held from the last cycle
         }) {
        // A copy is taken so the handler can mutate it while c.before stays intact.
        State s = c.before;
        // Shift matters only once a cycle is active: beginning ignores it, advancing turns it into
        // backward.
        EXPECT_EQ(s.handleTab(c.option, c.shift), c.expected);
        EXPECT_EQ(s, c.after);
    }
}

TEST(WindowPreviewShortcutState, Modifiers) {
    struct Case { State before; bool option; Action expected; State after; };
    for (const auto& c : std::vector<Case>{
             {state(1, 0, 0, 0), false, Action::choose(), state(0, 0, 0, 0)},
             {state(1, 0, 1, 0), false, Action::dismiss(), state(0, 0, 0, 0)},  // a control was used
             {state(1, 0, 0, 0), true, Action::none(), state(1, 0, 0, 0)},
             {state(1, 1, 0, 0), false, Action::none(), state(1, 1, 0, 0)},  // searching: release does not switch
             {state(0, 0, 0, 0), false, Action::none(), state(0, 0, 0, 0)},
             {state(0, 0, 0, 1), true, Action::none(), state(0, 0, 0, 1)},
             {state(0, 0, 0, 1), false, Action::none(), state(0, 0, 0, 0)},
         }) {
        // Releasing Option chooses or dismisses only when active and not searching, and both reset
        // every flag; a release while suppressed clears only the suppression.
        State s = c.before;
        EXPECT_EQ(s.handleModifiers(c.option), c.expected);
        EXPECT_EQ(s, c.after);
    }
}

TEST(WindowPreviewShortcutState, SearchControlsAndFinishing) {
    State s;
    // Search cannot start without an active cycle, and the refusal leaves the state at its
    // default.
    EXPECT_FALSE(s.beginSearch());
    EXPECT_EQ(s, State{});
    s.handleTab(true, false);
    EXPECT_TRUE(s.beginSearch());
    EXPECT_EQ(s, state(1, 1, 0, 0));

    s = state(0, 0, 0, 1);
    // Starting from a suppressed state, this activates the cycle, sets keeps-open and drops the
    // suppression in one step.
    s.keepOpenForControls();
    EXPECT_EQ(s, state(1, 0, 1, 0));

    s = state(1, 1, 1, 0);
    s.finish(true);
    EXPECT_EQ(s, state(0, 0, 0, 1));
    // Return ended the cycle with Alt down: Tab does nothing until Alt is let go.
    EXPECT_EQ(s.handleTab(true, false), Action::none());
    EXPECT_EQ(s.handleModifiers(false), Action::none());
    EXPECT_EQ(s.handleTab(true, false), Action::begin());

    s = state(1, 0, 0, 1);
    // finish(false) clears every flag, including a suppression already set.
    s.finish(false);
    EXPECT_EQ(s, State{});
}
