; kit: sdk85
; run-with: --keys 7,C
; Two keys read through the monitor's RDKBD (02E7H), each shown on the data
; field through 036EH. RDKBD changes A, H, L and the flags; the display
; routine changes every register, so the count in C is saved around it.
; expect-status: 0
; expect-stop: kit-return
; LXI 10, MVI 7, CALL 18 (RDKBD, step 3), PUSH 12, CALL 18: step 5, T 65.
; expect-stdout: display:      07   (step 5, T-state 65)
; POP 10, DCR 4, JNZ 10, CALL 18, PUSH 12, CALL 18: step 11, T 137.
; expect-stdout: display:      0C   (step 11, T-state 137)
        ORG 2000H
        LXI SP, 20C0H
        MVI C, 02H
NEXTKEY: CALL 02E7H     ; RDKBD: the key in A
        PUSH B
        CALL 036EH      ; A on the data field
        POP B
        DCR C
        JNZ NEXTKEY
        RST 1
