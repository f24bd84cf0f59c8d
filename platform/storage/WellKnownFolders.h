// The platform's well-known folders on a Linux host. Programs written for
// the platform keep their path constants ("/boot/home/config/settings/...");
// the storage kit passes every path it is handed through MapWellKnownPath,
// which turns them into host paths:
//   /boot/home/config/settings and below  ->  $XDG_CONFIG_HOME and below
//   the rest of /boot/home                 ->  $HOME and below
// Any other path is returned unchanged. The environment is read on every
// call, so a change of HOME or XDG_CONFIG_HOME takes effect at once.
#pragma once

#include <string>

namespace bekit {

// $HOME, or the password database's home folder when HOME is unset or not
// absolute.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is set to an absolute path, else $HOME/.config.
std::string ConfigHome();
// $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share.
std::string DataHome();

// The host path for a path handed to the layer. Matching is by whole path
// components ("/boot/homework" is not mapped); nothing else is normalised.
std::string MapWellKnownPath(const std::string& path);

// True when `path` lies in `folder` or is `folder` itself, compared by
// whole components on the text as given.
bool PathIsInside(const std::string& path, const std::string& folder);

}  // namespace bekit
