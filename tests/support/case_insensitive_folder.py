#!/usr/bin/python3
# A folder that looks names up without regard to case, as macOS's APFS, FAT and exFAT sticks,
# WSL's /mnt/c and Samba shares do: a small FUSE file system that mirrors BACKING at MOUNTPOINT,
# each name of a path found in its folder by case-insensitive comparison when it is not there as
# spelled. A name that matches no entry keeps its spelling, so a new file is made as typed.
# Files keep the inode numbers of the backing folder (use_ino), so that two spellings of one
# file are one file to fstat, as on the systems above; with --kernel-numbers the kernel numbers
# the nodes instead (libfuse's default), one number for each name met, so that a hard link or
# another spelling of one file shows another inode number, as on many FUSE file systems.
#
# Usage: case_insensitive_folder.py [--kernel-numbers] BACKING MOUNTPOINT
#        (runs in the foreground until unmounted)

import errno
import os
import sys

import fusepy


class CaseInsensitiveFolder(fusepy.Operations):
    def __init__(self, backing):
        self.backing = os.path.realpath(backing)

    def _real(self, path):
        real = self.backing
        for name in [part for part in path.split('/') if part]:
            candidate = os.path.join(real, name)
            if not os.path.lexists(candidate) and os.path.isdir(real):
                for entry in os.listdir(real):
                    if entry.lower() == name.lower():
                        candidate = os.path.join(real, entry)
                        break
            real = candidate
        return real

    def _call(self, function, *arguments):
        try:
            return function(*arguments)
        except OSError as error:
            raise fusepy.FuseOSError(error.errno or errno.EIO)

    def getattr(self, path, fh=None):
        status = self._call(os.lstat, self._real(path))
        names = ('st_mode', 'st_ino', 'st_nlink', 'st_uid', 'st_gid', 'st_size',
                 'st_atime', 'st_mtime', 'st_ctime')
        attributes = {name: getattr(status, name) for name in names}
        for name in ('st_atime', 'st_mtime', 'st_ctime'):
            attributes[name] = getattr(status, name + '_ns') / 1e9
        return attributes

    def readdir(self, path, fh):
        return ['.', '..'] + self._call(os.listdir, self._real(path))

    def readlink(self, path):
        return self._call(os.readlink, self._real(path))

    def mknod(self, path, mode, dev):
        return self._call(os.mknod, self._real(path), mode, dev)

    def mkdir(self, path, mode):
        return self._call(os.mkdir, self._real(path), mode)

    def rmdir(self, path):
        return self._call(os.rmdir, self._real(path))

    def unlink(self, path):
        return self._call(os.unlink, self._real(path))

    def symlink(self, target, source):
        return self._call(os.symlink, source, self._real(target))

    def link(self, target, source):
        return self._call(os.link, self._real(source), self._real(target))

    def rename(self, old, new):
        return self._call(os.rename, self._real(old), self._real(new))

    def chmod(self, path, mode):
        return self._call(os.chmod, self._real(path), mode)

    def chown(self, path, uid, gid):
        return self._call(os.chown, self._real(path), uid, gid)

    def truncate(self, path, length, fh=None):
        if fh is not None:
            return self._call(os.ftruncate, fh, length)
        return self._call(os.truncate, self._real(path), length)

    def utimens(self, path, times=None):
        return self._call(os.utime, self._real(path), times)

    def open(self, path, flags):
        return self._call(os.open, self._real(path), flags)

    def create(self, path, mode, fi=None):
        return self._call(os.open, self._real(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, size, offset, fh):
        return self._call(os.pread, fh, size, offset)

    def write(self, path, data, offset, fh):
        return self._call(os.pwrite, fh, data, offset)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        return self._call(os.fsync, fh)

    def release(self, path, fh):
        return self._call(os.close, fh)

    def statfs(self, path):
        status = self._call(os.statvfs, self._real(path))
        names = ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail', 'f_ffree', 'f_files',
                 'f_flag', 'f_frsize', 'f_namemax')
        return {name: getattr(status, name) for name in names}


if __name__ == '__main__':
    arguments = sys.argv[1:]
    kernel_numbers = arguments[:1] == ['--kernel-numbers']
    if kernel_numbers:
        arguments = arguments[1:]
    if len(arguments) != 2:
        sys.exit('usage: case_insensitive_folder.py [--kernel-numbers] BACKING MOUNTPOINT')
    fusepy.FUSE(CaseInsensitiveFolder(arguments[0]), arguments[1], foreground=True,
                use_ino=not kernel_numbers, nothreads=True)
