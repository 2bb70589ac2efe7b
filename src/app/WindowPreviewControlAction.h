#pragma once
// What a card's controls and context menu do to its window.
namespace corvane {

enum class WindowPreviewControlAction { closeWindow, closeApplication, minimizeWindow, toggleZoomWindow };

}  // namespace corvane
