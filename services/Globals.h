#pragma once
#include <string>

#include "engine/core/Types.h"

// Process-wide globals of the game, in declaration order, with their start values
// in Globals.cpp. Whatever must outlive the process lives in the store instead.

extern eng::Size blockSize;         // one block of the block puzzle: 75 x 84
extern bool m_animating;            // a block-puzzle animation is running
extern std::string DeveloperUrl;    // store page of the maker's apps (set at boot)
extern std::string ThisAppUrl;      // store page of this game (set at boot)
extern eng::Size winSize;           // visible size in design units (set at boot)
extern float safeHeader;            // notch inset at the top
extern float safeFooter;            // home-indicator inset at the bottom
extern float headerBannerMargin;    // free space above the header buttons
extern float footerBannerMargin;    // free space below the footer buttons
extern float safeAdFooter;          // further bottom inset of the puzzle board
extern float detailY_rate;          // vertical centre of close-ups, fraction of screen height
extern float detailScale;           // size factor of the item view and the cinematic bands
extern std::string lastPageFlagForHowTo;  // screen to return to from how-to-play
extern bool purgeCach;              // purge cached textures before building a main view
extern int STAGE;                   // stage of the escape game
extern int roomID;                  // current room of the escape game
extern int dirID;                   // current facing direction in that room
extern int EndingFlag;              // which ending is showing
extern int FromKelDFlag;            // 1 when the title was reached from the boot scene
extern int B_roomID;                // bonus walk: room
extern int B_dirID;                 // bonus walk: direction
extern int B_sceneID;               // bonus walk: scene (time of day)
extern std::string cannotPlayReason;  // shown by the cannot-play dialog
extern const eng::Color3B GOLD;     // gold text of the bonus game and the block puzzle
extern int itFlag;                  // selected hint entry
extern int itHint;                  // selected hint level
