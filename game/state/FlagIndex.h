#pragma once

namespace game {
// What each progress flag of FlagManager and each consent flag of GdManager means.
// The numbers are the saved form (flag000 ... flag255, gd000, gd001): never renumber.

namespace flag {

constexpr int kCount = 256;

constexpr int NoNetwork = 0;

// Item n (1..10): held, selected in the bar, used up.
constexpr int Held(int item) { return item; }
constexpr int Selected(int item) { return 10 + item; }
constexpr int UsedUp(int item) { return 20 + item; }

// Taken from its spot. Item 3 lies in two pieces.
constexpr int Item1Taken = 78;
constexpr int Item2Taken = 79;
constexpr int Item3PieceA = 80;  // the piece Item3get1lumo takes
constexpr int Item3PieceB = 81;  // the piece Item3get2lumo takes
// Items 4..10: 78 + n.
constexpr int Taken(int item) { return item == 1 ? Item1Taken : item == 2 ? Item2Taken : 78 + item; }

constexpr int Item3UsedOnItem10 = 104;
constexpr int Item10SecondForm = 105;
constexpr int Box2Open = 107;
constexpr int BedAnimationArmed = 108;
constexpr int Idou08Tapped = 110;
constexpr int Item4Used = 111;
constexpr int Item9Used = 112;
constexpr int Item5Used = 113;
constexpr int Item2UsedFirstSpot = 114;
constexpr int Item7Used = 115;
constexpr int Item1Used = 118;
constexpr int Item2UsedSecondSpot = 119;
constexpr int Item6Used = 120;
constexpr int Item8Used = 121;
constexpr int View63Reached = 122;
constexpr int StoryClosed = 147;
constexpr int HowtoClosed = 148;
constexpr int MusicOff = 149;
constexpr int VideoStarted = 150;

}  // namespace flag

namespace gdflag {

constexpr int kCount = 2;

constexpr int ConsentDone = 0;
constexpr int NonPersonalisedAds = 1;

}  // namespace gdflag

}  // namespace game
