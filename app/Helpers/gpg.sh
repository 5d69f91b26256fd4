#!/bin/sh
# The program git signs with: the gpg of the PATH git was given.
exec gpg "$@"
