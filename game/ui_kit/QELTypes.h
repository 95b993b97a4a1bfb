#pragma once
// Enumerations of the message-panel kit.
namespace game {

// Nine places on the screen a panel rests at, hidden or shown.
enum class PlacementLocation { Top = 0, TopLeft = 1, TopRight = 2, MiddleLeft = 3, MiddleRight = 4, Middle = 5, Bottom = 6, BottomLeft = 7, BottomRight = 8, none = 9 };
// The finishing animation once a panel has arrived.
enum class ShowAnimationType { shake = 0, scale = 1, position = 2, none = 3 };
enum class QELMessageState { animatingIn = 0, animatingOut = 1, showing = 2, idle = 3 };
// Kinds of panel: a fall-back request takes another idle panel of the same kind.
enum class QELUIMessageType { panelMessage = 0, edgeMessageWithButton = 1, edgeMessage = 2, onScreenMessage = 3, none = 4 };

}  // namespace game
