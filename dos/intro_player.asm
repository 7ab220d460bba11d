; Our intro player: the code of every intro the kit writes, in the 1911 bytes the intro's
; layout gives its engine. It mirrors the C++ engine in intro/ routine by routine, under the
; same names, and holds out-of-range data inside the same limits (docs/fidelity.md).
;
; Registers by convention: DS holds the IntroImage segment everywhere except inside a copy
; from another area; ES is set by each routine that writes memory. The three area segments
; are read from the relocated words at segmentWords (the only places the loader patches).

cpu 8086
bits 16
org 0

%include "intro_layout.inc"

screenSegment   equ 0xA000
textSegment     equ 0xB800
rangeSlots      equ 20
tilesPerTable   equ 160
scanLines       equ 400

        jmp     near RunIntro           ; three bytes: savedKeyboardVector follows at 0003h
        dw      0, 0                    ; savedKeyboardVector (offset, segment), zero in the file

; The relocated segment words, in the order the builder's relocation entries name them.
segmentWords:
sheetSegment    dw glyphSheetParagraph
imageSegment    dw introImageParagraph
pictureSegment  dw pictureParagraph

; ---------------------------------------------------------------------------------------
; Lifecycle

RunIntro:
        mov     ds, [cs:imageSegment]
        call    RunPreEffect
        mov     ax, 0x0013
        int     0x10
        call    InstallKeyboardFilter
        push    ds
        pop     es
        mov     di, currentPalette
        mov     si, picturePalette
        mov     cx, 768
        call    CopyFromPicture
        call    RunEntryEffect
        mov     al, [glyphWidth]
        mov     [pixelCount], al
        call    FindColumnRuns
.frame:
        call    ScrollerFrame
        call    CycleColours
        mov     ah, 0x01                ; KeyReady
        int     0x16
        jz      .frame
        mov     ah, 0x00                ; ReadKey; the key is discarded
        int     0x16
        call    RemoveKeyboardFilter
        call    RunExitEffect
        mov     ax, 0x0003
        int     0x10
        ; A count above a whole screen copies one screen.
        mov     cx, [endScreenBytes]
        mov     ax, 4000
        cmp     cx, ax
        jbe     .count
        xchg    cx, ax
.count:
        mov     ax, textSegment
        mov     es, ax
        xor     di, di
        mov     si, endScreen
        rep     movsb
        ; A text without "$" in its 50 bytes ends after them: the byte behind it (the first
        ; entry tile, long used) becomes one.
        mov     byte [exitText + 50], '$'
        mov     dx, exitText
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C00
        int     0x21

; Each dispatcher tests its values in increasing order; a value that matches none runs
; nothing.
RunPreEffect:
        cmp     byte [preEffect], 2
        je      FadeTextToBlack
        ret

RunEntryEffect:
        mov     al, [entryEffect]
        dec     al
        jz      ShowPicture
        dec     al
        jz      FadeInPicture
        dec     al
        jz      RevealByTiles
        dec     al
        jz      SlidePictureUp
        ret

RunExitEffect:
        mov     al, [exitEffect]
        sub     al, 2
        jz      FadeOutToBlack
        dec     al
        jz      EraseByTiles
        dec     al
        jz      SlidePictureDown
        ret

ShowPicture:
        call    LoadPicturePalette
        jmp     CopyPicture

CopyPictureAtRetrace:
        call    WaitRetraceStart
        ; fall through
CopyPicture:
        mov     ax, screenSegment
        mov     es, ax
        xor     di, di
        mov     si, picturePixels
        mov     cx, 64000
        ; fall through
; CX bytes from PictureSegment:SI to ES:DI, in increasing order.
CopyFromPicture:
        push    ds
        mov     ds, [cs:pictureSegment]
        rep     movsb
        pop     ds
        ret

LoadPicturePalette:
        mov     es, [cs:pictureSegment]
        mov     dx, picturePalette
        ; fall through
; LoadDacBlock: the 256 DAC entries from ES:DX.
LoadDacBlock:
        mov     ax, 0x1012
LoadOrReadDac:
        xor     bx, bx
        mov     cx, 256
        int     0x10
        ret

; ---------------------------------------------------------------------------------------
; Keyboard filter

KeyboardFilter:
        push    ax
        in      al, 0x60
        cmp     al, 0x01                ; Esc
        je      .pass
        cmp     al, 0x4A                ; keypad minus
        je      .pass
        cmp     al, 0x4E                ; keypad plus
        je      .pass
        in      al, 0x61                ; acknowledge: bit 7 pulsed
        mov     ah, al
        or      al, 0x80
        out     0x61, al
        mov     al, ah
        out     0x61, al
        mov     al, 0x20                ; end of interrupt
        out     0x20, al
        pop     ax
        iret
.pass:
        ; Entered as if directly: the saved handler reads port 60h again, acknowledges and
        ; ends the interrupt itself.
        pop     ax
        jmp     far [cs:savedKeyboardVector]

InstallKeyboardFilter:
        cli
        xor     ax, ax
        mov     es, ax
        mov     ax, [es:0x24]
        mov     [cs:savedKeyboardVector], ax
        mov     ax, [es:0x26]
        mov     [cs:savedKeyboardVector + 2], ax
        mov     word [es:0x24], KeyboardFilter
        mov     [es:0x26], cs
        sti
        ret

RemoveKeyboardFilter:
        cli
        xor     ax, ax
        mov     es, ax
        mov     ax, [cs:savedKeyboardVector]
        mov     [es:0x24], ax
        mov     ax, [cs:savedKeyboardVector + 2]
        mov     [es:0x26], ax
        sti
        ret

; ---------------------------------------------------------------------------------------
; PC operations

WaitRetraceStart:
        mov     dx, 0x03DA
.inRetrace:
        in      al, dx
        test    al, 0x08
        jnz     .inRetrace
.beforeRetrace:
        in      al, dx
        test    al, 0x08
        jz      .beforeRetrace
        ret

; WriteDacRun: first entry DL, CX bytes from DS:SI to the DAC data port.
WriteDacRun:
        mov     al, dl
        mov     dx, 0x03C8
        out     dx, al
        inc     dx
        jcxz    .done
.byte:
        lodsb
        out     dx, al
        loop    .byte
.done:
        ret

; CrtcWrite: register AL := AH.
CrtcWrite:
        mov     dx, 0x03D4
        out     dx, al
        inc     dx
        mov     al, ah
        out     dx, al
        ret

; CrtcRead: AL := register AL.
CrtcRead:
        mov     dx, 0x03D4
        out     dx, al
        inc     dx
        in      al, dx
        ret

; ---------------------------------------------------------------------------------------
; Scroller

ScrollerFrame:
        cmp     word [scrollSpeed], 0
        je      .read
        mov     al, [glyphWidth]
        dec     al
        cmp     [pixelCount], al
        jb      .shift
.read:
        call    ReadScript
        call    InsertGlyph
.shift:
        call    ShiftScrollBuffer
        call    WaitRetraceStart
        call    DrawScroller
        jmp     StreamRanges

; AX := (scrollColumns + glyphWidth) x scrollRows, the buffer's bytes in use (16 bits).
BufferBytesInUse:
        mov     ax, [scrollColumns]
        add     ax, [glyphWidth]
        mul     word [scrollRows]
        ret

; AX rows of CX bytes each, held so that they move at most 65,536 bytes: rows of no bytes
; move nothing, and a geometry far outside the format draws as many whole rows as fit.
RowsWithin:
        jcxz    .none
        push    ax
        mul     cx
        cmp     dx, 1
        jb      .fits
        ja      .held
        test    ax, ax
        jz      .fits
.held:
        pop     ax
        xor     ax, ax
        mov     dx, 1
        div     cx
        ret
.fits:
        pop     ax
        ret
.none:
        xor     ax, ax
        ret

; Every byte the script gives, command, parameter or glyph, counts against the limit of
; 65,536 reads for one glyph (scriptReads).
NextScriptByte:
        dec     word [cs:scriptReads]
        jz      ScriptGivesNoGlyph
        mov     bx, [scriptPos]
        inc     bx
        mov     [scriptPos], bx
        mov     al, [scrollScript + bx]
        ret

; AX := 3 x the next script byte; CL := the byte.
NextScriptByteTimes3:
        call    NextScriptByte
        mov     cl, al
        mov     ah, 3
        mul     ah
        ret

; AL := the next glyph byte, after every command before it.
ReadScript:
        mov     word [cs:scriptReads], 0 ; 65,536 reads before the count reaches 0 again
.next:
        call    NextScriptByte
        cmp     al, 0x4F
        jbe     .glyph
        cmp     al, 0xE7
        je      .restart
        cmp     al, 0xF3
        je      .speedDown
        cmp     al, 0xF2
        je      .speedUp
        cmp     al, 0xFA
        je      .defineRange
        cmp     al, 0xFB
        je      .removeRangeRestore
        cmp     al, 0xFC
        je      .removeRange
        cmp     al, 0xFD
        je      .copyPalette
.glyph:
        ret
.restart:
        mov     word [scriptPos], 0xFFFF
        jmp     .next
.speedDown:
        mov     si, -1
        xor     cx, cx                  ; the speed this change may not leave
        jmp     .changeSpeed
.speedUp:
        call    BufferBytesInUse
        xchg    cx, ax
        mov     si, 1
.changeSpeed:
        ; A speed already outside 0..T came with the file and changes freely; one inside
        ; stays inside.
        mov     bx, [scrollSpeed]
        test    bx, bx
        js      .setSpeed
        call    BufferBytesInUse
        cmp     bx, ax
        ja      .setSpeed
        cmp     bx, cx
        je      .next
.setSpeed:
        add     [scrollSpeed], si
        jmp     .next
.defineRange:
        call    DefineRange
        jmp     .next
.removeRangeRestore:
        call    RemoveRangeRestore
        jmp     .next
.removeRange:
        cmp     word [lastRange], 0
        jl      .next                   ; no range defined: ignored
        dec     word [lastRange]
        jmp     .next
.copyPalette:
        call    CopyPalette
        jmp     .next

DefineRange:
        call    NextScriptByteTimes3
        push    ax                      ; 3a
        push    cx                      ; a
        call    NextScriptByteTimes3
        push    ax                      ; 3b
        call    NextScriptByte          ; c
        pop     dx
        pop     cx
        pop     si
        mov     bx, [lastRange]
        cmp     bx, rangeSlots - 1
        je      .done                   ; a 21st range is ignored
        inc     bx
        mov     [lastRange], bx
        shl     bx, 1
        mov     ch, 0
        mov     [rangeDacStart + bx], cx
        mov     [rangeStart3 + bx], si
        mov     [rangeEnd3 + bx], dx
        sub     dx, si
        mov     [rangeBytes + bx], dx
        mov     ah, 0
        mov     [rangeDelay + bx], ax
        mov     word [rangeCountdown + bx], 0
.done:
        ret

RemoveRangeRestore:
        mov     bx, [lastRange]
        test    bx, bx
        js      .done                   ; no range defined: ignored
        dec     word [lastRange]
        shl     bx, 1
        mov     si, [rangeStart3 + bx]
        cmp     [rangeEnd3 + bx], si
        jbe     .done                   ; a range over no entries
        mov     cx, [rangeBytes + bx]
        mov     dl, [rangeDacStart + bx]
        mov     di, si
        jmp     CopyPaletteRun
.done:
        ret

CopyPalette:
        call    NextScriptByteTimes3
        mov     [copyStart3], ax
        call    NextScriptByteTimes3
        mov     [copyEnd3], ax
        call    NextScriptByteTimes3
        mov     [copyDest3], ax
        mov     ch, 0
        mov     [copyDest], cx
        mov     dl, cl
        mov     cx, [copyEnd3]
        mov     si, [copyStart3]
        sub     cx, si
        mov     [copyBytes], cx
        ja      .copy
        ret                             ; a copy over no entries copies nothing
.copy:
        ; A copy past entry 255 stops there.
        mov     di, [copyDest3]
        mov     ax, 768
        sub     ax, di
        cmp     cx, ax
        jbe     CopyPaletteRun
        xchg    cx, ax
        ; fall through
; CX bytes of picturePalette from offset SI to currentPalette from offset DI, then to the
; DAC from entry DL.
CopyPaletteRun:
        push    ds
        pop     es
        add     di, currentPalette
        add     si, picturePalette
        push    di
        push    cx
        call    CopyFromPicture
        pop     cx
        pop     si
        jmp     WriteDacRun

; Copies the glyph AL into the margin of every row of the buffer.
InsertGlyph:
        mov     byte [pixelCount], 0
        mov     ah, 0
        shl     ax, 1
        xchg    ax, bx
        mov     si, [glyphOffsets + bx]
        add     si, glyphSheetOrigin
        mov     bp, [scrollColumns]
        lea     di, [bp + scrollBuffer]
        mov     cx, [glyphWidth]
        mov     ax, [scrollRows]
        call    RowsWithin
        mov     dx, cx
        mov     bx, 320
        sub     bx, dx
        push    ds
        push    ds
        pop     es
        mov     ds, [cs:sheetSegment]
.row:
        test    ax, ax
        jz      .done
        mov     cx, dx
        rep     movsb
        add     si, bx                  ; the next sheet row
        add     di, bp                  ; the margin of the next buffer row
        dec     ax
        jmp     .row
.done:
        pop     ds
        ret

; Moves the buffer left by scrollSpeed bytes as one flat run, in increasing order. Where
; the source lies above the target within the buffer, word moves give the same bytes as
; byte moves in half the steps.
ShiftScrollBuffer:
        call    BufferBytesInUse
        mov     cx, ax
        mov     si, [scrollSpeed]
        mov     di, scrollBuffer
        push    ds
        pop     es
        sub     cx, si                  ; CF: a speed above T, or a negative one
        lea     si, [si + scrollBuffer]
        jc      .bytes
        cmp     ax, 32000               ; a buffer past its field: byte by byte, as it wraps
        ja      .bytes
        shr     cx, 1
        rep     movsw
        adc     cx, cx
.bytes:
        rep     movsb
        mov     al, [scrollSpeed]
        add     [pixelCount], al
        ret

; Draws the visible part of the buffer at columnOffsets[c] + rowSteps[0] + ... + rowSteps[r],
; two columns a step, or a run of columns a step where FindColumnRuns made their table.
DrawScroller:
        mov     ax, [scrollRows]
        mov     cx, [scrollColumns]
        call    RowsWithin
        xchg    ax, bp
        test    bp, bp
        jz      .done
        mov     ax, screenSegment
        mov     es, ax
        mov     si, scrollBuffer
        mov     word [cs:drawRowStep], rowSteps
        xor     dx, dx                  ; the row base
.row:
        mov     bx, [cs:drawRowStep]
        add     dx, [bx]
        inc     bx
        inc     bx
        mov     [cs:drawRowStep], bx
        mov     ax, [cs:columnRuns]
        test    ax, ax
        jnz     .runs
        mov     bx, columnOffsets
        mov     cx, [scrollColumns]
        shr     cx, 1
        jnc     .pairs
        mov     di, [bx]
        add     di, dx
        movsb
        inc     bx
        inc     bx
.pairs:
        jcxz    .rowDone
.pair:
        mov     di, [bx]
        add     di, dx
        movsb
        mov     di, [bx + 2]
        add     di, dx
        movsb
        add     bx, 4
        loop    .pair
        jmp     .rowDone
.runs:                                  ; ax = groups of four runs
        mov     bx, [cs:runTable]
        mov     di, dx
.group:
%assign k 0
%rep 4
        add     di, [bx + k]            ; the gap from the end of the run before
        mov     cx, [bx + k + 2]        ; the run's length
        rep     movsb
%assign k k + 4
%endrep
        add     bx, 16
        dec     ax
        jnz     .group
.rowDone:
        add     si, [glyphWidth]        ; the margin is not drawn
        dec     bp
        jnz     .row
.done:
        ret

; Columns whose offsets follow one another draw as one string move. Their table (for each
; run the gap from the end of the one before, the first from offset 0, and its length; runs
; of no columns fill the last group of four) is made once, in the buffer's field behind the
; bytes in use, only where nothing the intro does can write over columnOffsets or the
; table: the buffer within its field and the speed within it, the column table within its
; own, and no colour range defined by the file (the script's own stay inside the palettes).
; Otherwise, or where the table would not fit, columnRuns stays 0.
FindColumnRuns:
        cmp     word [lastRange], -1
        jne     .done
        mov     cx, [scrollColumns]
        jcxz    .done
        cmp     cx, 8001
        ja      .done
        cmp     word [glyphWidth], 32000
        ja      .done
        call    BufferBytesInUse
        test    dx, dx
        jnz     .done
        cmp     ax, 32000
        ja      .done
        cmp     [scrollSpeed], ax
        ja      .done                   ; above the bytes in use, or negative
        xchg    ax, di
        add     di, scrollBuffer
        mov     [cs:runTable], di
        push    ds
        pop     es
        mov     si, columnOffsets
        xor     bp, bp                  ; runs so far
        xor     dx, dx                  ; dx = the offset the last run reached
.newRun:
        cmp     di, scrollBuffer + 32000 - 16
        ja      .done                   ; no room: the table is not used
        lodsw
        push    ax
        sub     ax, dx
        stosw                           ; the gap
        pop     dx
        mov     bx, 1                   ; bx = the run's length
        inc     bp
        dec     cx
        jz      .close
.extend:
        inc     dx
        lodsw
        cmp     ax, dx
        jne     .break
        inc     bx
        loop    .extend
.close:
        xchg    ax, bx
        stosw
.pad:
        test    bp, 3
        jz      .full
        xor     ax, ax                  ; runs of no columns up to a group of four
        stosw
        stosw
        inc     bp
        jmp     .pad
.full:
        shr     bp, 1
        shr     bp, 1
        mov     [cs:columnRuns], bp
.done:
        ret
.break:
        dec     si                      ; this column begins the next run
        dec     si
        xchg    ax, bx
        stosw
        jmp     .newRun

; BP := 2 x (the last range the arrays hold + 1), the end of a walk over the ranges.
RangesEnd:
        mov     ax, [lastRange]
        cmp     ax, rangeSlots - 1
        jle     .within
        mov     ax, rangeSlots - 1      ; past the arrays: the 20 slots there are
.within:
        inc     ax
        jns     .count
        xor     ax, ax                  ; below -1: none
.count:
        shl     ax, 1
        xchg    ax, bp
        xor     bx, bx
        ret

StreamRanges:
        call    RangesEnd
.range:
        cmp     bx, bp
        jge     .done
        mov     si, [rangeStart3 + bx]
        cmp     [rangeEnd3 + bx], si
        jbe     .next                   ; a range over no entries is not streamed
        mov     cx, [rangeBytes + bx]
        mov     dl, [rangeDacStart + bx]
        add     si, currentPalette
        call    WriteDacRun
.next:
        inc     bx
        inc     bx
        jmp     .range
.done:
        ret

; ---------------------------------------------------------------------------------------
; Colour cycling

CycleColours:
        call    RangesEnd
.range:
        cmp     bx, bp
        jge     .done
        mov     ax, [rangeDelay + bx]
        test    ax, ax
        jz      .rotate
        cmp     word [rangeCountdown + bx], 0
        je      .rotate
        dec     word [rangeCountdown + bx]
        jmp     .next
.rotate:
        mov     [rangeCountdown + bx], ax
        call    RotateRange
.next:
        inc     bx
        inc     bx
        jmp     .range
.done:
        ret

; Moves the colours of range BX/2 one entry toward its first; the first wraps to the last.
RotateRange:
        mov     si, [rangeStart3 + bx]
        mov     di, [rangeEnd3 + bx]
        cmp     di, si
        jbe     .done                   ; a range over no entries: nothing to move
        push    di
        add     si, currentPalette
        mov     di, si
        mov     ax, [si]                ; the first entry's red and green
        mov     dl, [si + 2]            ; and blue
        add     si, 3
        mov     cx, [rangeBytes + bx]
        sub     cx, 3
        push    ds
        pop     es
        rep     movsb
        pop     di
        mov     [currentPalette - 3 + di], ax
        mov     [currentPalette - 1 + di], dl
.done:
        ret

; ---------------------------------------------------------------------------------------
; Palette fades

FadeOutToBlack:
        mov     byte [fadeOutSteps], 64 ; always 64 steps, whatever the image holds
        ; fall through
FadeTextToBlack:
        push    ds
        pop     es
        mov     dx, workPalette
        mov     ax, 0x1017              ; ReadDacBlock
        call    LoadOrReadDac
.step:
        call    FadeOutStep
        dec     byte [fadeOutSteps]
        jnz     .step
        ret

FadeOutStep:
        mov     si, workPalette
        mov     cx, 768
.byte:
        cmp     byte [si], 0
        je      .next
        dec     byte [si]
.next:
        inc     si
        loop    .byte
        ; fall through
LoadWorkPalette:
        push    ds
        pop     es
        mov     dx, workPalette
        jmp     LoadDacBlock

FadeInStep:
        mov     si, workPalette
        mov     cx, 768
.byte:
        mov     al, [si + targetPalette - workPalette]
        cmp     [si], al
        je      .next
        inc     byte [si]
.next:
        inc     si
        loop    .byte
        jmp     LoadWorkPalette

FadeInPicture:
        push    ds
        pop     es
        mov     di, workPalette
        mov     cx, 768
        xor     al, al
        rep     stosb
        mov     di, targetPalette
        mov     si, picturePalette
        mov     cx, 768
        call    CopyFromPicture
        call    LoadWorkPalette
        call    CopyPicture
.step:
        call    FadeInStep
        dec     byte [fadeInSteps]
        jnz     .step
        ret

; ---------------------------------------------------------------------------------------
; Tile wipes

RevealByTiles:
        call    LoadPicturePalette
        mov     byte [tileMode], 0
        mov     si, entryTileOrder
        jmp     RunTileOrder

EraseByTiles:
        mov     byte [tileMode], 1
        mov     si, exitTileOrder
        ; fall through
; Draws the 160 tiles of the table at SI, one a frame.
RunTileOrder:
        mov     word [tileCounter], 0
.tile:
        mov     bx, [tileCounter]
        mov     al, [si + bx]
        push    si
        call    DrawTile
        call    WaitRetraceStart
        pop     si
        inc     word [tileCounter]
        cmp     word [tileCounter], tilesPerTable
        jne     .tile
        ret

; CopyTile or ClearTile, as tileMode says, for the tile code AL. A row nibble of 10-15 names
; no tile of the screen: nothing is drawn.
DrawTile:
        mov     bl, al
        and     bl, 0x0F
        mov     cl, 4
        shr     al, cl
        cmp     al, 10
        jb      .onScreen
        ret
.onScreen:
        mov     ah, 0
        mov     dx, 6400
        mul     dx
        xchg    ax, di
        mov     al, 20
        mul     bl
        add     di, ax                  ; 6400 x row + 20 x column
        mov     ax, screenSegment
        mov     es, ax
        mov     dx, 20                  ; pixel rows
        cmp     byte [tileMode], 0
        jne     ClearTile
CopyTile:
        push    ds
        mov     ds, [cs:pictureSegment]
.row:
        lea     si, [di + picturePixels]
        mov     cx, 20
        rep     movsb
        add     di, 320 - 20
        dec     dx
        jnz     .row
        pop     ds
        ret

ClearTile:
        xor     ax, ax
.row:
        mov     cx, 20
        rep     stosb
        add     di, 320 - 20
        dec     dx
        jnz     .row
        ret

; ---------------------------------------------------------------------------------------
; Split-screen slides

; The start address moves to 7FFFh, memory nothing draws in.
MoveStartAddressAway:
        cli
        mov     ax, 0x7F0C
        call    CrtcWrite
        mov     ax, 0xFF0D
        call    CrtcWrite
        sti
        ret

; Waits for a retrace start, then sets the line compare to bits 0-8 of AX, bit 9 cleared.
SetSplitLine:
        xchg    ax, bx
        call    WaitRetraceStart
        mov     al, 0x18
        mov     ah, bl
        call    CrtcWrite
        mov     al, 0x07
        call    CrtcRead
        and     al, 0xEF
        and     bh, 1
        mov     cl, 4
        shl     bh, cl
        or      bh, al
        mov     ah, bh
        mov     al, 0x07
        call    CrtcWrite
        mov     al, 0x09
        call    CrtcRead
        and     al, 0xBF
        mov     ah, al
        mov     al, 0x09
        jmp     CrtcWrite

SlidePictureUp:
        call    LoadPicturePalette
        call    WaitRetraceStart
        call    MoveStartAddressAway
        call    CopyPictureAtRetrace
        mov     word [splitPos], scanLines
.step:
        mov     ax, [splitPos]
        call    SetSplitLine
        mov     ax, [splitPos]
        test    ax, ax
        jz      .done
        ; A speed that does not divide 400 ends too: 0 moves as 1, one above 400 as 400,
        ; and a split line that passes 0 is set to 0 for the last step.
        mov     cx, [entrySlideSpeed]
        jcxz    .one
        cmp     cx, scanLines
        jbe     .move
        mov     cx, scanLines
        jmp     .move
.one:
        inc     cx
.move:
        sub     ax, cx
        jns     .set
        xor     ax, ax
.set:
        mov     [splitPos], ax
        jmp     .step
.done:
        ret

SlidePictureDown:
        call    WaitRetraceStart
        call    MoveStartAddressAway
        mov     word [splitPos], 0
.step:
        ; A speed of 0 or a negative one moves as 1.
        mov     ax, [exitSlideSpeed]
        test    ax, ax
        jg      .move
        mov     ax, 1
.move:
        add     ax, [splitPos]
        mov     [splitPos], ax
        call    SetSplitLine
        cmp     word [splitPos], 401
        jle     .step
        ret

; ---------------------------------------------------------------------------------------
; A script that gives no glyph in 65,536 reads cannot go on: the intro ends as it would after
; a key, with exit code 65 and a line that says why.

ScriptGivesNoGlyph:
        call    RemoveKeyboardFilter
        mov     ax, 0x0003
        int     0x10
        push    cs
        pop     ds
        mov     dx, noGlyphText
        mov     ah, 0x09
        int     0x21
        mov     ax, 0x4C41
        int     0x21

noGlyphText     db "The scroll script gave no glyph byte in 65536 reads; the intro cannot go on.", 13, 10, "$"

scriptReads     dw 0
drawRowStep     dw 0                    ; DrawScroller's place in rowSteps
columnRuns      dw 0                    ; groups of four runs FindColumnRuns made, or 0
runTable        dw 0                    ; where that table lies in IntroImage

playerBytes     equ $ - $$
%if playerBytes > codeBytes
%error "the player does not fit the code area"
%endif
        times codeBytes - playerBytes db 0
