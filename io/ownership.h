// Who decides what a written file is: the one rule both writers keep, in
// folders of one user and in folders that others can write (a sticky /tmp,
// a group's web root, a 1777 upload folder).
//
// The owner, mode and contents of what is written come from the writer,
// never from a file that someone else planted:
// - A replaced file hands on its owner, group, permission bits, extended
//   attributes and access control list only where it is the writer's own, or
//   where the writer could have made it so: it belongs to the folder's owner,
//   or it is in a folder nobody else can write. Root replacing a user's file
//   in that user's own folder keeps it theirs.
// - Any other file in a shared folder (sticky, or writable by its group or by
//   all) counts as planted: the new file is the writer's, with 0666 less the
//   umask, as a new file is, and nothing of the planted one (no group or
//   other write bit, no attribute, no ACL) is carried over.
// - The set-user-ID and set-group-ID bits go over only where the file hands
//   on its mode and keeps both its owner and its group; file capabilities
//   never do.
// - A link is followed as the kernel's protected_symlinks rule would: in a
//   sticky folder that all may write, only where the link is the writer's or
//   the folder owner's.
// - In a sticky folder only the file's owner, the folder's owner and root
//   may replace a file: any other is refused before anything is written.
#pragma once

#include <sys/stat.h>

#include <string>

namespace io {

// A folder that others than its owner may write into.
bool shared(const struct stat& folder);
// Whether a replaced file `old` in `folder` hands on its owner and mode.
bool handson(const struct stat& folder, const struct stat& old);
// Whether the link `link` in `folder` may be followed.
bool mayfollow(const struct stat& folder, const struct stat& link);
// Whether this process may rename over `old` in `folder`.
bool mayreplace(const struct stat& folder, const struct stat& old);

// Gives the new file `fd` what the replaced one `old` hands on: its owner
// where this process may give it (root may; a user may keep the group if a
// member of it), its extended attributes and ACL read through `oldfd` (any
// descriptor of that very file, an O_PATH one will do), then its permission
// bits. For a file that hands on nothing, does nothing.
bool keepownerandmode(int fd, int oldfd, const struct stat& folder, const struct stat& old, std::string& why);

}  // namespace io
