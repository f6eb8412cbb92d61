# shellcheck shell=bash
# Helpers of the install tests, sourced by them: the expected tree from the table, the tree found under a root,
# and the checks every installed tree must pass.

# The files the table lists for `where` ("install" or "deb"), as "<permissions> <path>" lines, sorted.
ExpectedTree() {
  local table=$1 where=$2
  awk -v where="$where" '!/^#/ && NF == 3 && ($2 == "both" || $2 == where) { print $1, $3 }' "$table" | LC_ALL=C sort
}

# The files and links under <root>/usr as "<permissions> <path under usr>" lines, sorted.
ActualTree() {
  local root=$1
  (cd "$root/usr" && find . \( -type f -o -type l \) -printf '%#m %P\n') | LC_ALL=C sort
}

# Fails with a diff when the tree under <root> is not the table's for `where`: a file missing, one too many,
# or other permissions; also when anything lies beside <root>/usr or a folder is not 0755.
CompareTree() {
  local root=$1 where=$2 table=$3
  local outside folders
  outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr -printf '%P\n')
  if [ -n "$outside" ]; then
    echo "Installed outside the prefix /usr: $outside" >&2
    return 1
  fi
  if ! diff -u <(ExpectedTree "$table" "$where") <(ActualTree "$root"); then
    echo "The installed tree (+) differs from the table $table (-)" >&2
    return 1
  fi
  folders=$(cd "$root/usr" && find . -type d ! -perm 0755 -printf '%#m %P\n')
  if [ -n "$folders" ]; then
    echo "Folders that are not 0755: $folders" >&2
    return 1
  fi
}

# Each icon is as many pixels wide and high as its folder's name says (16x16, ...): the PNG header's width and
# height, big-endian at bytes 16 and 20.
CheckIconSizes() {
  local usr=$1 icon size width height
  for icon in "$usr"/share/icons/hicolor/*/apps/vonq-tracker.png; do
    size=${icon%/apps/*}
    size=${size##*/}
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$icon")
    if [ "${width}x${height}" != "$size" ]; then
      echo "$icon is ${width}x${height}, not $size" >&2
      return 1
    fi
  done
}

# Neither the program nor its module asks for an executable stack (a GNU_STACK header with E in its flags).
CheckNoExecutableStack() {
  local usr=$1 file flags
  for file in "$usr/bin/vonq-tracker" "$usr/lib/vonq-tracker/vonq-tracker-dialogs.so"; do
    flags=$(readelf -lW "$file" | awk '$1 == "GNU_STACK" { print $7 }')
    if [ "$flags" != RW ]; then
      echo "$file: GNU_STACK flags '$flags', want RW" >&2
      return 1
    fi
  done
}
