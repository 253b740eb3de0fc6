// backup/ makes no system call on a file itself: files/ does, beside its Windows counterpart.
#include "files/file_links.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
