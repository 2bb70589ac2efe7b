#pragma once
// A manager with a switcher panel that records what it shows, and a user at the keyboard.
#include "ManagerFixture.h"
#include "RecordingPreviewDisplay.h"
#include "core/KeyCode.h"

namespace corvane::testing {

class SwitcherFixture : public ManagerFixture {
protected:
    // The manager's preview controller talks to `preview` until it ends, and `preview` dies first.
    ~SwitcherFixture() override { manager.reset(); }

    static constexpr std::uint32_t alt = ModifierFlag::alt, ctrl = ModifierFlag::control, shift = ModifierFlag::shift,
                                   super = ModifierFlag::super;

    WindowManager& startWithSwitcher() {
        manager = std::make_unique<WindowManager>(desktop.platform(settings, folders), &strips, &preview);
        clock.runPending();  // the grabs are made once the loop runs, and answered
        return *manager;
    }
    // The user holds exactly these modifiers from now on.
    void hold(std::uint32_t flags) {
        desktop.setModifierFlags(flags);
        clock.runPending();
    }
    void press(std::uint16_t keyCode, std::string text = {}) {
        desktop.pressKey(keyCode, std::move(text));
        clock.runPending();
    }
    void altTab() {
        hold(alt);
        press(KeyCode::tab);
        if (!preview.shown) return;
        preview.expose();
        clock.runPending();  // the window images, one a turn
    }
    std::vector<std::uint16_t> keysThatReachedWindows() const {
        std::vector<std::uint16_t> out;
        for (const auto& k : desktop.keysReceivedByWindows()) out.push_back(k.key.keyCode);
        return out;
    }

    RecordingPreviewDisplay preview;
};

}  // namespace corvane::testing
