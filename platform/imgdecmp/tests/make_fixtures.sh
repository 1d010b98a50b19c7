#!/usr/bin/env bash
# Makes the decoder's test pictures with ImageMagick, and beside each one the
# pixels ImageMagick itself reads from it (".rgb": raw 8-bit RGB rows, top
# first), so that the tests compare our decoder with another tool's. The
# damaged pictures are cut or patched copies of the good ones. The results are
# committed; run this again only to change the set.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/fixtures
mkdir -p "$out"
cd "$out"
rm -f ./*.bmp ./*.gif ./*.jpg ./*.rgb ./*.bin

# A 13 x 9 picture (odd width: every BMP row is padded) with 106 colours, a
# white block at the top left and marked corners, so that a flip or a shift shows.
convert -size 13x9 gradient:red-blue \( -size 9x13 gradient:black-lime -rotate 90 \) \
  -compose plus -composite -fill white -draw "rectangle 0,0 3,2" \
  -fill black -draw "point 12,8" -fill yellow -draw "point 12,0" base.png

convert base.png -colors 2 -type palette BMP3:bmp1.bmp
convert base.png -colors 16 -type palette BMP3:bmp4.bmp
convert base.png -type palette -compress none BMP3:bmp8.bmp
convert base.png -define bmp:subtype=RGB565 BMP:bmp16_565.bmp
convert base.png -define bmp:subtype=RGB555 BMP:bmp16_555.bmp
convert base.png -type truecolor BMP3:bmp24.bmp
convert base.png -alpha on -channel A -fx 1 +channel -type TrueColorAlpha -define bmp3:alpha=true BMP3:bmp32.bmp
convert base.png -alpha on -type TrueColorAlpha BMP:bmp32_fields.bmp
convert base.png -colors 64 gif.gif
# The white block transparent.
convert base.png -transparent white -colors 64 gif_transparent.gif
# Two frames: only the first (the picture) counts.
convert base.png \( base.png -negate \) -colors 64 gif_anim.gif

# A smooth 32 x 24 picture for JPEG, whose lossy coding keeps smooth content close.
convert -size 32x24 gradient:orange-navy \( -size 24x32 gradient:black-white -rotate 90 \) \
  -compose blend -define compose:args=60 -composite smooth.png
convert smooth.png -quality 95 -sampling-factor 1x1 jpeg_baseline.jpg
convert smooth.png -quality 95 -sampling-factor 2x2 -interlace JPEG jpeg_progressive.jpg

for f in *.bmp *.gif *.jpg; do
  convert "$f[0]" -depth 8 "rgb:${f%.*}.rgb"
done
rm -f base.png smooth.png

# The same rows stored top-down (negative height), which ImageMagick does not write.
python3 - <<'PY'
import struct, shutil
b = open('bmp24.bmp', 'rb').read()
off = struct.unpack('<I', b[10:14])[0]
w, h = struct.unpack('<ii', b[18:26])
stride = (w * 3 + 3) // 4 * 4
rows = [b[off + i * stride: off + (i + 1) * stride] for i in range(h)]
open('bmp24_topdown.bmp', 'wb').write(b[:22] + struct.pack('<i', -h) + b[26:off] + b''.join(reversed(rows)))
shutil.copy('bmp24.rgb', 'bmp24_topdown.rgb')
PY

# Damaged pictures: no ".rgb"; each must decode to nothing.
python3 - <<'PY'
import struct
def data(name): return open(name, 'rb').read()
def put(name, b): open(name, 'wb').write(b)
jpg, gif, bmp = data('jpeg_baseline.jpg'), data('gif.gif'), data('bmp24.bmp')
put('bad_empty.bin', b'')
put('bad_jpeg_cut.jpg', jpg[:len(jpg) // 2])
put('bad_jpeg_no_eoi.jpg', jpg[:-2])
put('bad_progressive_cut.jpg', data('jpeg_progressive.jpg')[:-200])
put('bad_gif_cut.gif', gif[:len(gif) - 20])
put('bad_bmp_cut.bmp', bmp[:len(bmp) - 10])
# Header sizes far beyond any limit, with no pixels behind them.
put('bad_bmp_huge.bmp', bmp[:18] + struct.pack('<ii', 100000, 100000) + bmp[26:54])
put('bad_gif_huge.gif', gif[:6] + struct.pack('<HH', 65535, 65535) + gif[10:])
sof = jpg.index(b'\xff\xc0')
put('bad_jpeg_huge.jpg', jpg[:sof + 5] + struct.pack('>HH', 60000, 60000) + jpg[sof + 9:])
put('bad_jpeg_zero_height.jpg', jpg[:sof + 5] + struct.pack('>H', 0) + jpg[sof + 7:])
# A Huffman table claiming more than 256 codes.
dht = jpg.index(b'\xff\xc4')
put('bad_jpeg_huffman.jpg', jpg[:dht + 5] + bytes([0xFF] * 16) + jpg[dht + 21:])
put('bad_bmp_depth.bmp', bmp[:28] + struct.pack('<H', 7) + bmp[30:])
put('bad_garbage.bin', bytes((i * 37 + 11) & 0xFF for i in range(600)))
PY
ls -l
