#pragma once

namespace velmirun {

// The window's caption, exactly as it stands: it names the controls. The web page that the
// exporter writes carries it as its title.
inline constexpr char kWindowCaption[] =
    "VelmirunVVA ConstantDurationVersion   SpaceBar:NextLift  +-*/,.mouse  ESC:Quit";

}  // namespace velmirun
