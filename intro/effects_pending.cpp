// Effects whose selector values are recognised but which do not draw anything yet: the
// palette fades, the tile wipes and the split-screen slides.

#include "intro/intro.hpp"

namespace intro {

void FadeTextToBlack(Intro& /*intro*/) {}
void FadeInPicture(Intro& /*intro*/) {}
void FadeOutToBlack(Intro& /*intro*/) {}
void RevealByTiles(Intro& /*intro*/) {}
void EraseByTiles(Intro& /*intro*/) {}
void SlidePictureUp(Intro& /*intro*/) {}
void SlidePictureDown(Intro& /*intro*/) {}

}  // namespace intro
