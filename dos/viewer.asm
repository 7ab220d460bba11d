; The picture viewer's code: what every picture the kit writes runs under DOS. It fills the
; code area of the ViewerImage (entry at 952h, which the entry jump at 000h reaches) and works
; on the header, palette, texts, tables and variables around it, at the offsets of
; viewer_layout.inc. CS is the image; DS stays on it except while a line is drawn.
;
; It mirrors our C++ viewer (showpic/*.cpp) procedure by procedure, under the same names:
;   ViewerMain: NormaliseDataOffset -> ParseCommandLine (or DetectAdapter) -> activeAdapter
;   -> SetDisplayMode -> RenderPicture -> ReadKey -> RestoreTextMode -> exit 0
; Procedures take their few arguments in registers and keep their state in the image's
; fields, as the C++ ones do; each says what it takes, gives and changes.

cpu 8086
bits 16
%include "viewer_layout.inc"

org entryOffset

; ---- ViewerMain (render.cpp) --------------------------------------------------------------

ViewerMain:
        push cs
        pop ds
        cld                             ; string instructions run upwards
        call NormaliseDataOffset
        call ParseCommandLine
        cmp ax, adapterNone
        jne .chosen
        call DetectAdapter
        cmp ax, adapterNone
        jne .chosen
        mov dx, noAdapterMessage
        call PrintText
        mov dx, HelpText
        call PrintText
        mov al, 1
        jmp ExitProgram
.chosen:
        mov [activeAdapter], ax
        call SetDisplayMode
        jnc .draw
        mov dx, wrongAdapterMessage
        call PrintText
        mov al, 2
        jmp ExitProgram
.draw:
        call RenderPicture
        xor ah, ah                      ; ReadKey: wait for one key, which is not used
        int 16h
        call RestoreTextMode
        xor al, al
        ; falls through

; al = exit code. Does not return.
ExitProgram:
        mov ah, 4Ch
        int 21h

; dx = a "$"-ended text in the image.
PrintText:
        mov ah, 09h
        int 21h
        ret

; ---- NormaliseDataOffset (container.cpp) ------------------------------------------------
; The picture data begin on the first paragraph boundary after the stack area, whatever the
; file stores in dataOffset.

NormaliseDataOffset:
        mov ax, stackEnd
        mov cx, stack & 0Fh
        jcxz .store
        add ax, 16
        sub ax, cx
.store:
        mov [dataOffset], ax
        ret

; ---- Adapter selection (adapter_selection.cpp) --------------------------------------------

; Gives ax = the AdapterCode the first word of the command tail names, or adapterNone. "/VER"
; and a word that begins with "?" print their texts and end the program with exit code 0.
ParseCommandLine:
        mov ah, 62h                     ; CommandTail: bx = the program segment prefix
        int 21h
        mov es, bx
        mov cl, [es:80h]                ; the tail's length, then its characters from 81h
        xor ch, ch
        mov ax, adapterNone
        jcxz .done
        mov si, 81h
.skip:                                  ; spaces only (a tab is not one), at most cl of them
        cmp byte [es:si], ' '
        jne .compare
        inc si
        loop .skip
.compare:
        xor bx, bx                      ; bx = OptionTable entry
.entry:
        mov di, bx
        shl di, 1
        shl di, 1
        add di, OptionTable
        mov cx, optionChars
        push si
.char:                                  ; four characters, lower case folded on both sides
        mov al, [es:si]
        call Capital
        mov ah, al
        mov al, [di]
        call Capital
        cmp al, ah
        jne .mismatch
        inc si
        inc di
        loop .char
        pop si
        cmp bx, optionEntries - 1       ; the last entry is "/VER"
        je .version
        mov al, [optionCodes + bx]
        cbw
        ret
.mismatch:
        pop si
        inc bx
        cmp bx, optionEntries
        jb .entry
        cmp byte [es:si], '?'
        jne .none
        mov dx, HelpText
        call PrintText
.version:
        mov dx, VersionText
        call PrintText
        xor al, al
        jmp ExitProgram
.none:
        mov ax, adapterNone
.done:
        ret

; What the first four OptionTable entries select.
optionCodes:
        db adapterCga, adapterEga, adapterVga, adapterHercules

; al = a character, in capitals when it is a to z.
Capital:
        cmp al, 'a'
        jb .keep
        cmp al, 'z'
        ja .keep
        sub al, 20h
.keep:
        ret

; Gives ax = the AdapterCode the video ROM, the BIOS's state information, the current mode
; and the Hercules probe lead to, or adapterNone.
DetectAdapter:
        mov ax, 0C000h                  ; HasVideoRom: AA55h at C000:0000
        mov es, ax
        cmp word [es:0], 0AA55h
        je .rom
        mov ax, adapterHercules
        ret
.rom:
        push cs                         ; QueryDisplayState into DisplayStateBuffer
        pop es
        mov di, DisplayStateBuffer
        mov ax, 1B00h
        xor bx, bx
        int 10h
        cmp al, 1Bh
        jne .noState
        les di, [DisplayStateBuffer]    ; es:di = the static table: masks of the modes
        mov ah, 0Fh                     ; GetVideoMode
        int 10h
        cmp al, 07h
        jne .colour
        test byte [es:di], 80h          ; mode 07h
        jnz .probe
.colour:
        test byte [es:di + 2], 02h      ; mode 11h
        jz .notVga
        mov ax, adapterVga
        ret
.notVga:
        test byte [es:di + 1], 80h      ; modes 0Fh and 10h, not 11h
        jz .ega
        test byte [es:di + 2], 01h
        jz .ega
        mov ax, adapterCga
        ret
.noState:
        mov ah, 0Fh
        int 10h
        cmp al, 07h
        je .probe
.ega:
        mov ax, adapterEga
        ret
.probe:
        call ProbeHercules
        mov ax, adapterHercules
        jc .found
        mov ax, adapterNone
.found:
        ret

; CF set when a Hercules card's retrace bit shows before a clock tick falls inside one pass.
ProbeHercules:
        xor ah, ah                      ; ReadTicks: cx:dx
        int 1Ah
        mov [savedTicks], dx
        mov [savedTicks + 2], cx
        mov dx, portMonoStatus
        in al, dx
        test al, herculesRetrace
        jnz .present
        xor ah, ah
        int 1Ah
        cmp dx, [savedTicks]
        jne .absent
        cmp cx, [savedTicks + 2]
        je ProbeHercules
.absent:
        clc
        ret
.present:
        stc
        ret

; ---- Display modes (display_mode.cpp) -----------------------------------------------------

; The screen each row of the mode switch sets up: its ScreenGeometry, then the banks of its
; line table (line y at (y / banks) x bytesPerLine + (y mod banks) x 2000h) and its BIOS mode.
struc Screen
.width:         resw 1
.lines:         resw 1
.bytesPerLine:  resw 1
.segment:       resw 1
.banks:         resb 1
.mode:          resb 1
endstruc

cgaScreen:      dw 640, 200, 80, 0B800h
                db 2, 06h
egaScreen:      dw 640, 350, 80, 0A000h
                db 1, 10h
vga16Screen:    dw 640, 480, 80, 0A000h
                db 1, 12h
vga256Screen:   dw 320, 200, 320, 0A000h
                db 1, 13h
herculesScreen: dw 720, 348, 90, 0B000h
                db 4, 0                 ; no BIOS mode: the 6845 is programmed

; CF set when activeAdapter cannot show the picture's depth; then nothing has changed.
; Otherwise the line table and geometry are filled, the mode is set and the palette loaded,
; in the C++ viewer's order.
SetDisplayMode:
        mov ax, [depth]
        mov bx, [activeAdapter]
        cmp bx, adapterCga
        je .cga
        cmp bx, adapterEga
        je .ega
        cmp bx, adapterVga
        je .vga
        cmp bx, adapterHercules
        je .hercules
.refuse:
        stc
        ret
.cga:
        cmp ax, 1
        jne .refuse
        mov si, cgaScreen
        call FillLineTable
        call SetGeometry
        call SetScreenMode
        clc
        ret
.ega:
        cmp ax, 4
        jg .refuse
        mov si, egaScreen
.sixteenColours:
        push ax
        call FillLineTable
        call SetScreenMode
        call SetGeometry
        pop ax
        cmp ax, 1                       ; one bit a pixel keeps the BIOS's palette
        je .set
        call LoadPalette16
.set:
        clc
        ret
.vga:
        mov si, vga16Screen
        cmp ax, 4
        jle .sixteenColours
        mov si, vga256Screen
        call FillLineTable
        call SetScreenMode
        push si
        call LoadPalette256
        pop si
        call SetGeometry
        clc
        ret
.hercules:
        cmp ax, 1
        jne .refuse
        mov dx, portHerculesConfig
        mov al, herculesAllowGraphics
        out dx, al
        mov al, herculesGraphicsValue
        mov si, HerculesGraphicsCrtc
        xor bx, bx
        mov cx, 4000h                   ; 32 KiB of zero
        call ProgramHercules
        mov si, herculesScreen
        call FillLineTable
        call SetGeometry
        clc
        ret

; si = a Screen: its line table entries, every bank in turn within a row of banks.
FillLineTable:
        push cs
        pop es
        mov di, LineTable
        mov cx, [si + Screen.lines]
        xor dx, dx                      ; dx = the start of the row of banks
.row:
        mov ax, dx
        mov bl, [si + Screen.banks]
.bank:
        stosw
        dec cx
        jz .filled
        add ax, 2000h
        dec bl
        jnz .bank
        add dx, [si + Screen.bytesPerLine]
        jmp .row
.filled:
        ret

; si = a Screen: its four geometry words into ScreenGeometry.
SetGeometry:
        push si
        push cs
        pop es
        mov di, screenWidth
        mov cx, 4
        rep movsw
        pop si
        ret

; si = a Screen: SetVideoMode with its BIOS mode.
SetScreenMode:
        mov al, [si + Screen.mode]
        xor ah, ah
        int 10h
        ret

; al = mode control value (video still off), si = a 6845 table, bx = fill word, cx = words
; of it from B000:0000. Interrupts are off from the first register to the video enable.
ProgramHercules:
        mov dx, portHerculesModeControl
        out dx, al
        push ax
        cli
        mov dx, portMonoCrtcIndex
        xor ah, ah                      ; ah = register
.register:
        mov al, ah
        out dx, al
        inc dx
        lodsb
        out dx, al
        dec dx
        inc ah
        cmp ah, crtcRegisters
        jb .register
        mov ax, 0B000h
        mov es, ax
        xor di, di
        mov ax, bx
        rep stosw
        pop ax
        add al, herculesVideoEnable
        mov dx, portHerculesModeControl
        out dx, al
        sti
        ret

RestoreTextMode:
        cmp word [activeAdapter], adapterHercules
        je .hercules
        mov ax, 0003h
        int 10h
        ret
.hercules:
        mov dx, portHerculesConfig
        xor al, al
        out dx, al
        mov al, 20h                     ; text, video off
        mov si, HerculesTextCrtc
        mov bx, 0720h                   ; spaces of attribute 07h
        mov cx, 2000h
        call ProgramHercules
        mov ax, 0007h
        int 10h
        ret

; Palette entries 0 to 15: on a VGA to DAC registers 0-15, the palette registers pointing at
; them; on an EGA each entry becomes the colour its components' levels give.
LoadPalette16:
        mov si, palette
        xor bx, bx                      ; bl = entry
        cmp word [activeAdapter], adapterVga
        jne .ega
.dac:                                   ; SetDacRegister: dh red, ch green, cl blue
        call NextLevel
        mov dh, al
        call NextLevel
        mov ch, al
        call NextLevel
        mov cl, al
        mov ax, 1010h
        int 10h
        inc bl
        cmp bl, 16
        jb .dac
        xor bl, bl
.register:                              ; SetPaletteRegister(i, i)
        mov bh, bl
        mov ax, 1000h
        int 10h
        inc bl
        cmp bl, 16
        jb .register
        ret
.ega:
        xor bh, bh                      ; bh = the colour: r g b R G B in bits 5-0
        lodsb
        mov dx, 0420h
        call EgaComponent
        lodsb
        mov dx, 0210h
        call EgaComponent
        lodsb
        mov dx, 0108h
        call EgaComponent
        mov ax, 1000h
        int 10h
        inc bl
        cmp bl, 16
        jb .ega
        ret

; al = a component, dl its low-intensity bit, dh its high-intensity bit: the thresholds 33h,
; 77h and BBh give levels 0 to 3, put into bh as no bit, dl, dh or both.
EgaComponent:
        cmp al, 33h
        jbe .done
        or bh, dl
        cmp al, 77h
        jbe .done
        xor bh, dl
        or bh, dh
        cmp al, 0BBh
        jbe .done
        or bh, dl
.done:
        ret

; al = the next palette component at ds:si as a 6-bit DAC level.
NextLevel:
        lodsb
        shr al, 1
        shr al, 1
        ret

; All 256 entries through the DAC's ports, the write index sent again for every entry.
LoadPalette256:
        mov dx, portPelMask
        mov al, 0FFh
        out dx, al
        mov si, palette
        xor bl, bl
.entry:
        mov dx, portDacWriteIndex
        mov al, bl
        out dx, al
        inc dx
        call NextLevel
        out dx, al
        call NextLevel
        out dx, al
        call NextLevel
        out dx, al
        inc bl
        jnz .entry
        ret

; ---- Drawing (render.cpp) -----------------------------------------------------------------

; Gives ax = the planes of a picture line: 0 for a line of one bit or one byte a pixel (depth
; 1 or above 4), otherwise the depth, a depth below 1 drawn as four planes.
PlaneCount:
        mov ax, [depth]
        cmp ax, 1
        je .bytes
        cmp ax, 4
        jg .bytes
        jge .planes
        cmp ax, 1
        jge .planes
        mov ax, 4
.planes:
        ret
.bytes:
        xor ax, ax
        ret

; ax = a line's length: copyWidth is it, or the screen's width when that is smaller (signed).
SetCopyWidth:
        cmp ax, [screenBytesPerLine]
        jle .store
        mov ax, [screenBytesPerLine]
.store:
        mov [copyWidth], ax
        ret

; Every line from the picture data to the screen, until height lines or the screen's lines
; run out. The source pointer is normalised after every line (a picture may pass 64 KiB).
RenderPicture:
        mov bp, [height]                ; bp = lines remaining; none shows none
        test bp, bp
        jz .done
        mov ax, [dataOffset]
        mov [sourceOffset], ax
        mov [sourceSegment], cs
        mov word [lineIndex], 0
        mov ax, [bytesPerLine]
        mov [lineBytes], ax
        mov [sourceAdvance], ax
        call SetCopyWidth
        call PlaneCount
        test ax, ax
        jz .line
        push ax                         ; planar: a plane line is (width + 7) >> 3 bytes
        mov ax, [width]
        add ax, 7
        mov cl, 3
        shr ax, cl
        mov [lineBytes], ax
        call SetCopyWidth
        pop dx
        mov ax, [lineBytes]
        mul dx
        mov [sourceAdvance], ax
.line:
        mov bx, [lineIndex]
        cmp bx, [screenLines]
        jae .done
        cmp word [compression], compressionRle
        jne .placed
        mov word [sourceAdvance], 0     ; coded lines count what they read
.placed:
        shl bx, 1
        mov es, [videoSegment]
        mov di, [LineTable + bx]
        call PlaneCount
        push ds
        lds si, [sourceOffset]
        test ax, ax
        jnz .planes
        call CopyLine
        jmp .next
.planes:                                ; masks 1, 2, 4, 8, one plane line each
        mov cx, ax
        mov al, 1
.plane:
        push ax
        push cx
        call SetMapMask
        call CopyLine
        pop cx
        pop ax
        shl al, 1
        loop .plane
        mov al, 0Fh
        call SetMapMask
.next:
        pop ds
        mov ax, [sourceOffset]          ; from the start of the line just drawn
        mov dx, ax
        mov cl, 4
        shr dx, cl
        add [sourceSegment], dx
        and ax, 0Fh
        add ax, [sourceAdvance]
        mov [sourceOffset], ax
        inc word [lineIndex]
        dec bp
        jnz .line
.done:
        ret

; al = the planes later writes reach.
SetMapMask:
        mov dx, portSequencerIndex
        mov ah, al
        mov al, mapMaskRegister
        out dx, al
        inc dx
        mov al, ah
        out dx, al
        ret

; ds:si = a line or plane line, es:di = where it goes on the screen; di is kept, si moves on
; past what the line used. Stored lines: copyWidth bytes copied, lineBytes passed over.
CopyLine:
        cmp word [cs:compression], compressionRle
        je DecodeRleLine
        push di
        push si
        mov cx, [cs:copyWidth]
        test cx, cx
        jle .copied
        rep movsb
.copied:
        pop si
        add si, [cs:lineBytes]
        pop di
        ret

; The coded case of CopyLine: codes are read until lineBytes positions are produced (a run
; past the end is cut there); positions from copyWidth on are counted, not written. Adds the
; bytes read to sourceAdvance. A line whose codes run on past twice its length + the spare is
; cut there (the count held to 16 bits).
;
; Most of a line goes through two quick loops: one that writes every code in place while the
; position lies below copyWidth, and one that only counts positions from there to lineBytes.
; Until a code of count 0 (C0h) comes the cut cannot come (a code makes at least one position
; of at most two bytes; reaching the cut takes more than 32 codes of count 0), and below
; 32,705 bytes a line's position cannot pass 32,767. From a C0h on, or in longer lines, the
; exact loop goes on: it counts as the C++ viewer counts, the position signed, every byte to
; the cut.
maxQuickLine equ 32767 - runCountMask - 1

DecodeRleLine:
        push bp
        push si                         ; [bp] = where the line's codes begin
        mov bp, sp
        mov bx, di                      ; bx = the line's destination, while writing
        mov cx, [cs:copyWidth]          ; cx = room: positions left below copyWidth
        test cx, cx
        jle .exactFromStart
.write:                                 ; es:di = destination + position
        cmp byte [si], runFlag
        jae .writeRun
        movsb                           ; a literal
        loop .write
        jmp .clipped
.writeRun:
        lodsb
        and al, runCountMask
        cmp al, 1                       ; a run of one: a byte of C0h or more, the most
        jne .writeLongRun               ; common run by far
        movsb
        loop .write
        jmp .clipped
.writeLongRun:
        jb .writeCountZero
        mov dl, al
        lodsb                           ; the value
        xor dh, dh
        cmp dx, cx
        ja .runPastRoom
        sub cx, dx
        xchg cx, dx
        rep stosb                       ; the flags stay those of the sub
        xchg cx, dx
        jnz .write
.clipped:                               ; the position has reached copyWidth
        call .positionInBx
        mov cx, [cs:lineBytes]          ; cx = positions left to lineBytes
        cmp cx, maxQuickLine
        jg .exactOn
        sub cx, bx
        jle .done
.count:                                 ; from copyWidth to lineBytes, nothing written
        lodsb
        cmp al, runFlag
        jae .countRun
        loop .count
        jmp .done
.countRun:
        and al, runCountMask
        jz .countZero
        inc si                          ; the value
        xor ah, ah
        sub cx, ax
        ja .count
        jmp .done
.countZero:                             ; its code byte read (al = 0, its count)
        mov bx, [cs:lineBytes]
        sub bx, cx
        jmp .zeroRead
.writeCountZero:
        call .positionInBx
.zeroRead:
        call .budget
        inc bp                          ; that byte is counted with its value
        jmp .run
.runPastRoom:                           ; both its bytes read: al = value, dx = count
        mov cx, dx
        call .positionInBx
        call .budget
        add bp, 2
        jmp .runRead
.exactOn:
        call .budget
        jmp .nextCode
.exactFromStart:
        xor bx, bx
        mov dx, [cs:copyWidth]
        call .budget

; The exact loop: bx = position (signed), di = the line's destination, dx = copyWidth,
; bp = code bytes left before the cut.
.code:
        lodsb
        cmp al, runFlag
        jae .run
        cmp bx, dx                      ; a literal
        jge .literalDone
        mov [es:bx + di], al
.literalDone:
        inc bx
        cmp bx, [cs:lineBytes]
        jge .done
        sub bp, 1
        ja .code
        jmp .done
.run:
        and al, runCountMask
        mov cl, al
        xor ch, ch
        lodsb                           ; the value; a count of 0 draws nothing
.runRead:
        cmp bx, dx
        jge .pastClip
        test bx, bx
        js .byteByByte
        push bx
        add bx, cx
        cmp bx, dx
        pop bx
        jg .byteByByte
        push di                         ; the whole run lies below copyWidth: one block
        add di, bx
        add bx, cx
        rep stosb
        pop di
        jmp .runDone
.pastClip:                              ; nothing to write, unless the count wraps round
        add bx, cx
        jno .runDone
        sub bx, cx
.byteByByte:
        jcxz .runDone
.runByte:
        cmp bx, dx
        jge .runSkip
        mov [es:bx + di], al
.runSkip:
        inc bx
        loop .runByte
.runDone:
        cmp bx, [cs:lineBytes]
        jge .done
        sub bp, 2
        ja .code
        jmp .done
.nextCode:
        cmp bx, [cs:lineBytes]
        jl .code
.done:
        mov ax, si
        pop cx
        sub ax, cx
        add [cs:sourceAdvance], ax
        pop bp
        ret

; From the writing loop to the others: bx = position, di = the line's destination,
; dx = copyWidth.
.positionInBx:
        sub di, bx
        xchg bx, di
        mov dx, [cs:copyWidth]
        ret

; bp = code bytes left before the cut, for the bytes read so far (ax and cx kept).
.budget:
        push ax
        mov ax, si
        sub ax, [bp]
        mov bp, [cs:lineBytes]          ; the cut: 2 x lineBytes (0 when negative) + spare
        test bp, bp
        jns .double
        xor bp, bp
.double:
        shl bp, 1
        add bp, spareCodeBytesPerLine
        jnc .left
        mov bp, 0FFFFh
.left:
        sub bp, ax
        pop ax
        ret

viewerEnd:
%if viewerEnd - ViewerMain > codeBytes
%error "the viewer does not fit its code area"
%endif
