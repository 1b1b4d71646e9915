#!/usr/bin/env bash
# Draws the pictures of the "SRedeem" UI package (games/demo/ui/SRedeem) with ImageMagick:
# white rounded shapes that the package tints, the guide finger, the detail arrow, item-type
# icons and a placeholder logo and icon for every pay app of the catalogue. Same input, same
# files: run it again after changing a colour or a name here.
#   tools/redeem-ui-art.sh [OUT_DIR]
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/games/demo/ui/SRedeem"}
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# No dates or tool versions in the files, so the output is byte-for-byte reproducible.
im() { convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "${@: -1}"; }

# Shapes drawn white on transparent; the package tints them and slices them in nine.
im -size 48x48 xc:none -fill white -draw "roundrectangle 0,0 47,47 16,16" PNG32:"$out/round16.png"
im -size 24x24 xc:none -fill white -draw "roundrectangle 0,0 23,23 7,7" PNG32:"$out/round8.png"
im -size 40x40 xc:none -fill white -draw "circle 19.5,19.5 19.5,0" PNG32:"$out/circle.png"
# A card panel: white with a soft grey edge at the bottom.
im -size 48x48 xc:none -fill "#D5DAE6" -draw "roundrectangle 0,2 47,47 16,16" \
  -fill white -draw "roundrectangle 0,0 47,44 16,16" PNG32:"$out/card.png"
# Detail arrow (points down; the card flips it).
im -size 32x20 xc:none -stroke white -strokewidth 5 -fill none -draw "polyline 4,4 16,15 28,4" PNG32:"$out/arrow.png"
# The guide finger: a pointing hand, index finger up, the other fingers curled.
im -size 96x128 xc:none -fill "#FFD9B3" -stroke "#8A5A33" -strokewidth 4 \
  -draw "roundrectangle 14,4 40,84 13,13" \
  -draw "roundrectangle 8,62 88,124 22,22" \
  -draw "roundrectangle 38,52 58,84 10,10" -draw "roundrectangle 54,58 72,88 9,9" \
  -draw "roundrectangle 68,66 86,96 9,9" -draw "roundrectangle 2,76 24,108 11,11" PNG32:"$out/finger.png"

# Item-type icons: 2 coins, 3 gift card.
im -size 48x48 xc:none -fill "#F2B01E" -stroke "#B9770E" -strokewidth 3 -draw "circle 24,24 24,3" \
  -stroke none -fill "#FFF3C4" -font "$font" -pointsize 22 -gravity center -annotate +0+1 "C" \
  PNG32:"$out/icon_item_type_2.png"
im -size 48x48 xc:none -fill "#F08A24" -draw "roundrectangle 2,8 45,39 6,6" \
  -fill "#FFFFFF" -font "$font" -pointsize 20 -gravity center -annotate +0+0 "a" \
  PNG32:"$out/icon_item_type_3.png"

# Pay-app placeholders: a rounded logo with the name and a round icon with the initial, in a
# colour taken from the name.
apps=(DANA OVO GCASH PAYMAYA GRABPAY COINS Easypaisa Jazzcash YooMoney MobileCarriersBalance Messenger
  CashApp Tez PayPal Coinbase BancoInter Nubank LinePay Alipay Sberbank PromptPay TrueMoney AirPay Paysbuy
  gopay XLTunai smartfren Shopeepay AIfamart Kredivo MBBank MoMo ATMBCA BitCoins PAGBANK PagSeguro PIX Amazon
  BluePay Boleto DOKUWallet DragonPay iPay88 Paytm RecargaPay WaliPay QIWI WebMoney PayPay RakutenPay)
palette=("#1E6FD9" "#14A05A" "#7A3FD1" "#E0532F" "#0E8C8C" "#C2387A" "#3C4BA8" "#D98A0B")
for name in "${apps[@]}"; do
  sum=$(printf '%s' "$name" | cksum | cut -d' ' -f1)
  colour=${palette[$((sum % ${#palette[@]}))]}
  label=$name
  [ "$name" = MobileCarriersBalance ] && label="Mobile Balance"
  im -size 160x64 xc:none -fill "$colour" -draw "roundrectangle 0,0 159,63 14,14" \
    -fill white -font "$font" -size 148x52 -gravity center -background none caption:"$label" \
    -gravity center -composite -colors 32 PNG8:"$out/logo_$name.png"
  im -size 48x48 xc:none -fill "$colour" -draw "circle 23.5,23.5 23.5,1" \
    -fill white -font "$font" -pointsize 24 -gravity center -annotate +0+0 "${name:0:1}" \
    -colors 32 PNG8:"$out/icon_$name.png"
done
echo "pictures written to $out"
