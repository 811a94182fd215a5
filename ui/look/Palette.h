#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour the window paints, named once. Painting code and the look's colour table use these names; a colour
// that serves several places is named after its common role, with the places listed beside it.
namespace sx::ui::palette
{

// The shared scheme of the main window.
inline const juce::Colour windowBackground{0xff131317};
inline const juce::Colour listBackground{0xff1a1a1f};    // track list, right-hand panel, dialogs
inline const juce::Colour alternateRow{0xff1c1c21};      // odd rows of the track list
inline const juce::Colour headerBackground{0xff202026};  // table header, player
inline const juce::Colour headerGradientTop{0xff1d1d23}; // the window header's gradient
inline const juce::Colour headerGradientBottom{0xff17171c};
inline const juce::Colour fieldBackground{0xff121216};  // text editors, progress track, cover area
inline const juce::Colour darkOutline{0xff0d0d10};      // separators and plain button outlines
inline const juce::Colour editorOutline{0xff2c2c34};    // unfocused editors, inspector boxes, player frame
inline const juce::Colour borderGrey{0xff3a3a44};       // menus, tooltips, scroll thumb, chips when off
inline const juce::Colour accent{0xffa06bff};           // focus, toggles on, selection marks, gradient start
inline const juce::Colour lightAccent{0xffd0a6ff};      // caret, status text, section notes
inline const juce::Colour accentTintedDark{0xff2b2342}; // selected row, highlighted menu item, chip on
inline const juce::Colour markedRow{0xff241f33};
inline const juce::Colour pink{0xffff4fae}; // gradient end of progress bar and play button
inline const juce::Colour text{0xffd9d9e0};
inline const juce::Colour brightText{0xfff0f0f5}; // titles and readout values
inline const juce::Colour labelText{0xffa7a7b2};  // field and panel captions
inline const juce::Colour dimText{0xff80808c};
inline const juce::Colour faintText{0xff5a5a66}; // hints shown in empty editors, example name
inline const juce::Colour good{0xff3fb27f};
inline const juce::Colour caution{0xffd6b44a}; // unsaved changes, warnings
inline const juce::Colour danger{0xffe5484d};  // errors, the remove button

// The look's own colour table.
inline const juce::Colour editorText{0xffececf2};
inline const juce::Colour textSelection{0x59a06bff}; // the accent at alpha 0.35
inline const juce::Colour popupBackground{0xff1e1e25};
inline const juce::Colour alertBackground{0xff1c1c22};
inline const juce::Colour tooltipBackground{0xff26262e};
inline const juce::Colour buttonColour{0xff26262c};

// Drawing of the look's controls.
inline const juce::Colour focusRing{0x33a06bff};    // the accent at alpha 0.2
inline const juce::Colour alertOutline{0xb2a06bff}; // the accent at alpha 0.7
inline const juce::Colour scrollThumb{0xff33333c};
inline const juce::Colour controlGrey{0xff4a4a55}; // scroll thumb under the mouse, check box outline
inline const juce::Colour primaryTop{0xff8c5ae8};
inline const juce::Colour primaryTopPressed{0xff7a4bd6};
inline const juce::Colour primaryBottom{0xff6c3fcc};
inline const juce::Colour primaryOutline{0xff3a2170};
inline const juce::Colour hoverSheen{0x14ffffff}; // white at alpha 20 over a primary button
inline const juce::Colour buttonTop{0xff2b2b33};
inline const juce::Colour buttonTopHover{0xff31313a};
inline const juce::Colour buttonBottom{0xff24242a};
inline const juce::Colour buttonBottomPressed{0xff1f1f25};
inline const juce::Colour chipCaptionOff{0xffc4c4ce};

// The window header and footer.
inline const juce::Colour wordmark{0xffeeeef3};
inline const juce::Colour softAccent{0xffc49bff};   // wordmark gradient start, played part of the waveform
inline const juce::Colour wordmarkPink{0xffff6fc0}; // wordmark gradient end
inline const juce::Colour footerBackground{0xff0e0e11};

// The track list.
inline const juce::Colour rowLine{0xff111115};
inline const juce::Colour noCoverBox{0xff2a2a31};
inline const juce::Colour formatChip{0xff2d2d35};
inline const juce::Colour formatChipText{0xffb9b9c4};
inline const juce::Colour dropHintOutline{0xff3a3150};
inline const juce::Colour dropHintArrow{0xff7a5ac0};
inline const juce::Colour dropHintText{0xffc9c9d3};

// The cover view and the player.
inline const juce::Colour coverOutline{0xff5a4a80};
inline const juce::Colour coverShadow{0xb2000000}; // black at alpha 0.7
inline const juce::Colour waveformRest{0xff4a4a56};

} // namespace sx::ui::palette
